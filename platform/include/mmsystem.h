// The part of the Windows multimedia API that Tumbravu uses: sndPlaySoundA.
#ifndef TUMBRAVU_PLATFORM_MMSYSTEM_H
#define TUMBRAVU_PLATFORM_MMSYSTEM_H

#include <windows.h>

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010

#ifdef __cplusplus
extern "C" {
#endif

BOOL WINAPI sndPlaySoundA(LPCSTR sound, UINT flags);

#ifdef __cplusplus
}
#endif

#endif
