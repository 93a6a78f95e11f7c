// The browser's backend: the main window drawn into the page's canvas with
// its frame, caption and menu bar, a popup menu or a modal window drawn on
// the page's layer above it, input from the page, sound through Web Audio
// and time from the page's clock.
#ifndef TUMBRAVU_PLATFORM_WEB_WEB_BACKEND_H
#define TUMBRAVU_PLATFORM_WEB_WEB_BACKEND_H

#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/web/page.h"
#include "platform/widgets/menu_logic.h"
#include "platform/widgets/modal_logic.h"

namespace webplat {

class WebBackend : public plat::Backend {
  public:
    WebBackend();

    // A recording is shown: the page's keys are the watcher's (they reach
    // the player, not the program), the pointer does nothing, and no name
    // field takes typing.
    void SetWatching(bool watching);

    uint32_t NowMs() override;
    int64_t UnixSeconds() override;
    void Wait(uint32_t deadline) override;
    void Sleep(uint32_t ms) override;

    void WindowCreated(const plat::WindowInfo &info) override;
    void WindowDestroyed() override;
    void Present(const plat::Surface &client) override;
    bool WantsChangedPart() const override { return true; }
    void MenuChanged(const std::vector<plat::MenuNode> &bar) override;

    void ModalOpened(const plat::ModalView &view) override;
    void ModalChanged(const plat::ModalView &view) override;
    void ModalClosed() override;

    void PlaySound(const plat::SoundClip &clip, bool loop, bool wait) override;
    void StopSound() override;

  private:
    struct Modal {
        plat::ModalView view;
        std::vector<plat::ModalControl> controls;  // as drawn (a box gets its OK here)
        widgets::BoxLayout box;
        int width = 0, height = 0;  // client area
        int x = 0, y = 0;           // client area's top left, in the window's pixels
        widgets::ButtonPress press;
        std::string composition;
        int compositionCursor = 0;
        int editScroll = 0;
        bool caretOn = true;
        uint32_t nextBlink = 0;
    };

    // Input.
    void Queue(const plat::InputEvent &event);
    void Drain();
    void Handle(const PageEvent &event);
    void HandleKey(const PageEvent &event);
    void HandleMainMouse(const PageEvent &event);
    void HandleModalMouse(const PageEvent &event);
    void QueueMenuResult(const widgets::MenuResult &r);
    void QueueEnd();
    void TellKeyMode();

    // The main window.
    void RelayoutMenu();
    int BarHeight() const;
    int WindowWidth() const;
    int WindowHeight() const;
    int ClientTop() const;  // the client area's top in the window
    void KeepClient(const plat::Surface &client);
    widgets::Rect Differing(const plat::Surface &client, widgets::Rect changed) const;

    // Drawing: the window on the page's canvas, what stands over it on
    // the layer above.
    void Render();
    void DrawWindow();
    void DrawOverlay();
    void DrawWindowFrame(const widgets::Rect &outer, const std::string &caption, bool active);
    void DrawMenuBar();
    void DrawPopup(int popup);
    void DrawLabel(int x, int y, const widgets::Label &label, uint32_t rgb);

    // Modal windows.
    void BuildModal(const plat::ModalView &view);
    void PlaceModal();
    widgets::Rect ModalFrame() const;  // the modal window's frame, in the window's pixels
    void DrawModal();
    void DrawButton(const plat::ModalControl &c, bool pushed);
    void DrawEdit(const plat::ModalControl &c);
    void DrawStatic(const plat::ModalControl &c);
    const plat::ModalControl *FocusedEdit() const;
    void UpdateNameField();

    plat::WindowInfo info_;
    bool created_ = false;
    bool shown_ = false;        // presented once: the window is on the page
    bool windowDrawn_ = false;  // the canvas holds the window's frame and bar as they are
    std::vector<uint32_t> client_;
    int clientW_ = 0, clientH_ = 0;
    std::vector<uint32_t> icon_;  // the caption's 16 x 16 icon on the caption colour

    std::vector<plat::MenuNode> bar_;
    widgets::MenuLayout layout_;
    widgets::MenuTracker tracker_;

    Modal *modal_ = nullptr;
    bool queued_ = false;
    bool endQueued_ = false;
    PageKeyMode keyMode_ = PageKeyMode::Ended;
    bool watching_ = false;
    std::string keyLetters_;
};

}  // namespace webplat

#endif
