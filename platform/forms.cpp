// Forms and the application object, whatever shows them: the main window and
// the forms the application knows of, the title, the form's style and menu,
// what closing a form means, and the run of the program from Run to Terminate.
#include "platform/widgets_impl.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

namespace duplora {

TApplication* gApp = nullptr;

bool IsMainForm(const TForm* form) {
    return gApp && gApp->MainForm() == form;
}

std::vector<std::pair<int, int>> InsideRuns(const WindowMask& mask, int y) {
    std::vector<std::pair<int, int>> runs;
    if (y < 0 || y >= mask.height || mask.width <= 0) {
        return runs;
    }
    const std::uint8_t* row = mask.inside.data() + static_cast<std::size_t>(y) * mask.width;
    const std::uint8_t* end = row + mask.width;
    for (const std::uint8_t* at = row; at != end;) {
        at = std::find_if(at, end, [](std::uint8_t cell) { return cell != 0; });
        if (at == end) {
            break;
        }
        const std::uint8_t* past = std::find(at, end, std::uint8_t{0});
        runs.emplace_back(static_cast<int>(at - row), static_cast<int>(past - row));
        at = past;
    }
    return runs;
}

namespace {

// What runs after a modal display: once at most, whoever reports its close.
NotifyHandler Once(NotifyHandler then) {
    auto pending = std::make_shared<NotifyHandler>(std::move(then));
    return [pending] {
        const NotifyHandler run = std::exchange(*pending, nullptr);
        if (run) {
            run();
        }
    };
}

} // namespace

void CheckMask(const WindowMask& mask) {
    if (mask.width < 0 || mask.height < 0 ||
        mask.inside.size() <
            static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height)) {
        throw std::invalid_argument("Window mask smaller than its size");
    }
}

// ---- forms -----------------------------------------------------------------------

TForm::TForm(const TFormOptions& options) : d_(std::make_unique<Impl>()) {
    d_->owner = this;
    d_->options = options;
    d_->style = options.style;
    d_->parent.owner = this;
    d_->parent.font = options.font;
    native::CreateForm(*d_);
    if (gApp && !gApp->MainForm()) {
        gApp->SetMainForm(this);
    }
}

TForm::~TForm() {
    if (IsMainForm(this)) {
        gApp->SetMainForm(nullptr);
    }
    for (TControl::Impl* c : d_->parent.controls) {
        c->host = nullptr; // the controls that outlive their form have no parent to leave
    }
    native::DestroyForm(*d_);
}

void TForm::Close() {
    if (native::InModal(*d_)) {
        native::EndModal(*d_); // ShowModal hides the dialog once its loop is over
        return;
    }
    if (IsMainForm(this)) {
        gApp->Terminate();
        return;
    }
    Hide();
}

void TForm::ShowModal(NotifyHandler then) {
    if (native::InModal(*d_)) {
        return; // its own continuation comes with its close
    }
    if (gApp && gApp->Terminated()) {
        // A program that is ending opens no display; what follows it runs at once.
        if (then) {
            then();
        }
        return;
    }
    native::RunModal(*d_, Once(std::move(then)));
}

void ShowMessage(const std::string& text, NotifyHandler then) {
    native::ShowMessageBox(text, Once(std::move(then)));
}

TFormStyle TForm::FormStyle() const {
    return d_->style;
}

void TForm::SetFormStyle(TFormStyle style) {
    if (style == d_->style) {
        return;
    }
    d_->style = style;
    native::ApplyFormStyle(*d_);
}

void TForm::SetPopupMenu(TPopupMenu* menu) {
    d_->menu = menu;
}

ParentImpl& TForm::parentImpl() {
    return d_->parent;
}
TColor TForm::Color() const {
    return d_->options.color;
}

// ---- application -----------------------------------------------------------------

TApplication::TApplication(int& argc, char** argv) : d_(std::make_unique<Impl>()) {
    native::MakeApplication(*d_, argc, argv);
    gApp = this;
}

TApplication::~TApplication() {
    if (gApp == this) {
        gApp = nullptr;
    }
    native::FreeApplication(*d_);
}

TApplication& TApplication::Instance() {
    if (!gApp) {
        throw std::logic_error("No application object");
    }
    return *gApp;
}

void TApplication::SetTitle(const std::string& title) {
    d_->title = title;
}
const std::string& TApplication::Title() const {
    return d_->title;
}

void TApplication::SetMainForm(TForm* form) {
    d_->mainForm = form;
}
TForm* TApplication::MainForm() const {
    return d_->mainForm;
}

void TApplication::Run() {
    if (d_->terminated) {
        return;
    }
    if (d_->mainForm) {
        d_->mainForm->Show();
    }
    if (!d_->terminated) {
        native::RunLoop(*d_);
    }
}

bool TApplication::LoopGoesOn() const {
    return d_->loopGoesOn;
}

void TApplication::Terminate() {
    d_->terminated = true;
    // Every running loop, nested ones included, returns once control is back in it.
    native::QuitLoops(*d_);
}

bool TApplication::Terminated() const {
    return d_->terminated;
}

void TApplication::Minimize() {
    if (d_->mainForm) {
        d_->mainForm->Minimize();
    }
}

std::string ExceptionText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

void CatchHandler(void (*run)(void*), void* handler) {
    try {
        run(handler);
    } catch (const std::exception& e) {
        ReportException(e.what());
    } catch (...) {
        ReportException("Unknown exception");
    }
}

} // namespace duplora
