// The interactive backend: the main window with the menu bar drawn above
// its client area, modal boxes and dialogs as windows of their own, input,
// sound and time, on SDL2.
#ifndef TUMBRAVU_PLATFORM_SDL_SDL_BACKEND_H
#define TUMBRAVU_PLATFORM_SDL_SDL_BACKEND_H

#include <SDL.h>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/device_watch.h"
#include "platform/sdl/display_state.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/shown_client.h"
#include "platform/sdl/text.h"
#include "platform/sdl/x11_present.h"
#include "platform/widgets/look.h"
#include "platform/widgets/menu_logic.h"
#include "platform/widgets/modal_logic.h"

namespace sdlplat {

using widgets::BoxLayout;
using widgets::EditView;
using widgets::kCaretBlinkMs;
using widgets::LayoutEdit;
using widgets::MeasureFn;
using widgets::MenuLayout;
using widgets::MenuMetrics;
using widgets::MenuResult;
using widgets::MenuTracker;
using widgets::ParseLabel;
using widgets::WrapText;

class SdlBackend : public plat::Backend {
  public:
    SdlBackend();
    ~SdlBackend() override;

    // Video must already be initialised. Opens the fonts and the audio
    // device (whose absence is no error).
    bool Init();
    // A window was left to the process's end (the display broke, another
    // client destroyed one, or the program was asked to end): SDL must not
    // be shut down.
    bool LostItsWindow() const { return display_.LeftAny(); }

    // backend_time.cpp
    uint32_t NowMs() override;
    int64_t UnixSeconds() override;
    void Wait(uint32_t deadline) override;
    void Sleep(uint32_t ms) override;

    // backend_window.cpp
    void WindowCreated(const plat::WindowInfo &info) override;
    void WindowDestroyed() override;
    void Present(const plat::Surface &client) override;
    bool WantsChangedPart() const override { return true; }
    void MenuChanged(const std::vector<plat::MenuNode> &bar) override;

    // backend_modal.cpp
    void ModalOpened(const plat::ModalView &view) override;
    void ModalChanged(const plat::ModalView &view) override;
    void ModalClosed() override;

    // backend_sound.cpp
    void PlaySound(const plat::SoundClip &clip, bool loop, bool wait) override;
    void StopSound() override;

    // backend_input.cpp
    std::string ClipboardText() override;
    void SetClipboardText(const std::string &utf8) override;
    std::string PrimarySelectionText() override;
    void SetPrimarySelectionText(const std::string &utf8) override;

  private:
    struct Modal {
        SDL_Window *window = nullptr;
        SDL_Renderer *renderer = nullptr;
        Canvas canvas;
        plat::ModalView view;
        std::vector<plat::ModalControl> controls;  // as drawn (a box gets its OK here)
        BoxLayout box;
        int width = 0, height = 0;  // client area at 1x
        int scale = 1;              // device pixels per 1x pixel
        widgets::ButtonPress press;
        int dragEdit = -1;        // edit control index the mouse selects in
        std::string composition;  // input method text being composed
        int compositionCursor = 0;
        int editScroll = 0;
        bool caretOn = true;
        uint32_t nextBlink = 0;
    };

    // Text widths as the menu and the modal layouts measure them.
    int TextWidth(const std::string &utf8);
    void Trace(const char *format, ...);

    // backend_time.cpp
    // Asks the core to end the program, once; from then on the display is
    // no longer used.
    void QueueEnd(bool windowGone);
    // Once the display has gone: no more SDL video, time passes alone.
    void WaitWithoutDisplay(uint32_t deadline);
    // Lets `ms` pass, or less once the program is asked to end or the
    // display hangs up.
    void Nap(uint32_t ms);
    // Whether an event pump could find anything. A pump costs a dozen
    // system calls, and the game asks for input several times a frame.
    bool InputMayBeWaiting() const;
    // Handles what SDL has queued, without pumping for more.
    void HandleQueuedEvents();
    // SDL's pump, where the display can still be read.
    void Pump();
    void PumpAndHandle();
    // Sleeps at most `timeout` ms for input, and handles what came.
    void WaitForEvents(int timeout);

    // backend_input.cpp
    void Queue(const plat::InputEvent &event);
    void Handle(const SDL_Event &event);
    void HandleKey(const SDL_KeyboardEvent &key, bool down);
    // A key from the keyboard or a game controller.
    void KeyInput(unsigned vk, bool down, bool repeat, bool alt);
    // Keys that came while the program was busy, handled as the main
    // window's before a modal opens, and clicks on its menu bar.
    void TakeKeysBeforeModal();
    // Such a click or move of the mouse, for the menu bar alone; false for
    // any other event.
    bool MenuMouseBeforeModal(const SDL_Event &event);
    void HandleMainMouse(const SDL_Event &event);
    // Another client destroyed the X window `id`: the main window's loss
    // ends the program, a box's ends the box.
    void DestroyedElsewhere(unsigned long id);

    // backend_window.cpp
    void HandleWindowEvent(const SDL_WindowEvent &event);
    void RelayoutMenu();
    int BarHeight() const;
    void ResizeForContent();
    void UpdateScale();
    int ContentWidth() const;  // the bar and the client area, at 1x
    int ContentHeight() const;
    bool FitCanvas();
    void ToggleFullScreen();
    // Composes the whole window in the frame and shows it.
    void RenderMain();
    // Puts only the client area's changed part into the texture and shows
    // it; false when the whole window must be composed instead.
    bool ShowChange(const plat::Surface &client);
    void SetProgramIcon(SDL_Window *window);

    // backend_menu_bar.cpp
    void DrawMenuBar(SDL_Surface *s);
    void DrawPopup(SDL_Surface *s, int popup);

    // backend_modal.cpp
    void BuildModal(const plat::ModalView &view);
    // The open modal's own window, at (x, y) on the screen.
    void OpenModalWindow(int x, int y);
    void RenderModal();
    const plat::ModalControl *FocusedEdit() const;
    void UpdateTextInput();
    int ModalHit(int x, int y) const;
    void HandleModalMouse(const SDL_Event &event);
    void QueueEditPointer(plat::InputEvent::Type type, int control, int x, int clicks);
    // The open modal ends as its default button would end it.
    void PressDefaultButton();

    // backend_widgets.cpp
    void DrawButton(SDL_Surface *s, const plat::ModalControl &c, bool pushed);
    void DrawEdit(SDL_Surface *s, const plat::ModalControl &c);
    void DrawStatic(SDL_Surface *s, const plat::ModalControl &c);

    TextRenderer font_;
    Speaker speaker_;
    Gamepads gamepads_;
    DeviceWatch devices_;

    SDL_Window *window_ = nullptr;
    SDL_Renderer *renderer_ = nullptr;
    Canvas canvas_;         // the whole window at 1x; its texture is what is shown
    X11Push push_;          // changed parts straight to the X window
    int dpiScale_ = 1;      // whole-number stretch for the screen's density
    int scale_ = 1;         // device pixels per 1x pixel
    bool centred_ = false;  // maximized or full screen: shown centred
    // The client area as the window shows it.
    ShownClient shownClient_;
    bool shown_ = false;
    bool barDirty_ = true;    // the bar's pixels in canvas_ are stale
    bool barWasLit_ = false;  // the last present showed the menu active
    plat::WindowInfo info_;
    int clientW_ = 0, clientH_ = 0;  // the client area's size

    std::vector<plat::MenuNode> bar_;
    MenuLayout layout_;
    MenuTracker tracker_;
    MeasureFn measure_;

    Modal *modal_ = nullptr;

    DisplayState display_;
    bool endQueued_ = false;

    bool queued_ = false;
    bool keyPending_ = false;  // a key press waits for the present it leads to
    FILE *trace_ = nullptr;
    // With a trace: presents so far and the thread CPU time they took, for
    // measuring what showing a frame costs beside the rest of the work.
    unsigned long long presents_ = 0;
    unsigned long long presentCpuNs_ = 0;
};

}  // namespace sdlplat

#endif
