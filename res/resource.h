// Resource and command numbers shared by the resource script and the code.
#ifndef TUMBRAVU_RESOURCE_H
#define TUMBRAVU_RESOURCE_H

#define IDS_APP_TITLE 103
#define IDS_CLASS_NAME 109

#define IDI_TUMBRAVU 107
#define IDI_TUMBRAVU_SMALL 108
#define IDM_MAIN 109

#define IDW_BACKGROUND 129
#define IDW_GAME_OVER 130

#define IDD_NAME 131
#define IDC_NAME_EDIT 1000

#define IDB_SHEET_MONO 132
#define IDB_SHEET_COLOUR 134
#define IDB_SHEET_PASTEL 135

// Menu commands; the scheme and sound commands double as the stored
// setting values.
#define CMD_NEW_GAME 32771
#define CMD_HIGH_SCORE 32772
#define CMD_QUIT 32773
#define CMD_SCHEME_COLOUR 32774
#define CMD_SCHEME_MONO 32775
#define CMD_SCHEME_PASTEL 32776
#define CMD_SOUND_ON 32777
#define CMD_SOUND_OFF 32778
#define CMD_ABOUT 32779

#endif
