// What the files of the main window share: the presentation through which its
// core draws, and the live settings that are copied to and from the store.
#pragma once

#include "core/presentation.h"
#include "settings/settings.h"
#include "ui/frm_main.h"
#include "ui/frm_temas.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace duplora {

// The core draws onto the board picture, switches the animation timers, reads
// the two options and reaches the desktop through the main window.
std::unique_ptr<Presentation> MakeBoardPresentation(TfrmMain& form);

// The live settings: the main window's position, its three option boxes and
// the two radio buttons of the themes dialog. The position a load reads is
// applied by PlaceWindow, once both values are known.
// Made shared: a message about the store holds it until it has been dismissed,
// which a display that cannot wait reports after the call has returned.
class FormSettings final : public SettingsTarget,
                           public std::enable_shared_from_this<FormSettings> {
  public:
    explicit FormSettings(TfrmMain& form) : form_(form) {}

    std::int32_t WindowLeft() override { return form_.Left(); }
    std::int32_t WindowTop() override { return form_.Top(); }
    void SetWindowLeft(std::int32_t left) override { left_ = left; }
    void SetWindowTop(std::int32_t top) override { top_ = top; }
    bool AlwaysOnTop() override { return form_.chkAlways->Checked(); }
    void SetAlwaysOnTop(bool on) override { form_.chkAlways->SetChecked(on); }
    bool IconOnTray() override { return form_.chkTrayIcon->Checked(); }
    void SetIconOnTray(bool on) override { form_.chkTrayIcon->SetChecked(on); }
    void SetTrayIconOn(bool on) override { form_.trayIconOn = on; }
    bool Sound() override { return form_.chkSound->Checked(); }
    void SetSound(bool on) override { form_.chkSound->SetChecked(on); }
    bool ThemeDefault() override { return frmTemas->rdDefault->Checked(); }
    void SetThemeDefault(bool on) override { frmTemas->rdDefault->SetChecked(on); }
    bool ThemeColors() override { return frmTemas->rdColors->Checked(); }
    void SetThemeColors(bool on) override { frmTemas->rdColors->SetChecked(on); }
    void ShowMessage(const std::string& text, std::function<void()> then) override {
        duplora::ShowMessage(text, [self = shared_from_this(), then = std::move(then)] {
            if (then) {
                then();
            }
        });
    }
    void Terminate() override { TApplication::Instance().Terminate(); }

    // Moves the window to the place read, left then top; to the default place
    // instead where the read one would leave the drag strip on no monitor's
    // work area. Nothing read, nothing moved.
    void PlaceWindow();

  private:
    TfrmMain& form_;
    std::optional<std::int32_t> left_, top_;
};

} // namespace duplora
