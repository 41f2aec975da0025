// The plumbing of a Microsoft Active Accessibility object (IUnknown,
// IDispatch and IAccessible) over a few questions its kinds answer: how many
// children, which of them are objects, and each one's name, role, state and
// place. Private to accessible_parts.cpp.
#pragma once

#include "platform/win32/accessible_parts.h"
#include "platform/win32/win32_impl.h"

namespace duplora::win32_accessible {

// SysAllocString of oleaut32.dll, loaded with the first name a screen reader asks for.
inline BSTR AllocString(const OLECHAR* text) {
    static const auto alloc =
        win32::SystemFunction<decltype(&SysAllocString)>("oleaut32.dll", "SysAllocString");
    return alloc ? alloc(text) : nullptr;
}

// IUnknown, IDispatch and the plumbing of IAccessible over a few questions:
// how many children, which of them are objects, and each one's name, role,
// state and place. Child 0 is the object itself.
class Base : public IAccessible {
  public:
    // The host is held weakly: a screen reader may keep its reference long after the window is
    // gone, and must not keep the Host alive by it. Methods that need the host lock it first and
    // answer RPC_E_DISCONNECTED when that fails.
    explicit Base(std::weak_ptr<Host> host) : host_(std::move(host)) {}
    virtual ~Base() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        // One pointer serves all three interfaces, because IAccessible derives from IDispatch and
        // that from IUnknown. The reference added here belongs to the caller.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the object may be deleted before the return;
        // reading refs_ after that would touch freed memory.
        const long left = --refs_;
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                     EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        auto h = host_.lock();
        if (!h) {
            return RPC_E_DISCONNECTED;
        }
        *parent = Parent(h);
        return *parent ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        auto h = host_.lock();
        if (!h) {
            return RPC_E_DISCONNECTED;
        }
        *count = Count(*h);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        *out = nullptr;
        auto h = host_.lock();
        if (!h) {
            return RPC_E_DISCONNECTED;
        }
        if (child.vt != VT_I4 || child.lVal < 1 || child.lVal > Count(*h)) {
            return E_INVALIDARG;
        }
        *out = ChildObject(h, child.lVal);
        return *out ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return Answer(child, [&](Host& h, long id) {
            const std::wstring w = Wide(Name(h, id));
            *name = w.empty() ? nullptr : AllocString(w.c_str());
            return w.empty() ? S_FALSE : S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* value) override {
        *value = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* text) override {
        *text = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return Answer(child, [&](Host& h, long id) {
            role->vt = VT_I4;
            role->lVal = Role(h, id);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return Answer(child, [&](Host& h, long id) {
            state->vt = VT_I4;
            state->lVal = State(h, id);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* text) override {
        *text = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        *file = nullptr;
        *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* keys) override {
        *keys = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        focus->vt = VT_EMPTY;
        auto h = host_.lock();
        if (!h) {
            return RPC_E_DISCONNECTED;
        }
        const long id = Focused(*h);
        if (id < 0) {
            return S_FALSE;
        }
        focus->vt = VT_I4;
        focus->lVal = id;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        selection->vt = VT_EMPTY;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return Answer(child, [&](Host& h, long id) {
            *action = Pressable(h, id) ? AllocString(L"Press") : nullptr;
            return *action ? S_OK : S_FALSE;
        });
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* hgt,
                                          VARIANT child) override {
        return Answer(child, [&](Host& h, long id) {
            RECT r = win32::DeviceRect(Area(h, id), win32::WindowDpi(h.hwnd));
            MapWindowPoints(h.hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
            *x = r.left;
            *y = r.top;
            *w = r.right - r.left;
            *hgt = r.bottom - r.top;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
        end->vt = VT_EMPTY;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* out) override {
        out->vt = VT_EMPTY;
        auto h = host_.lock();
        if (!h) {
            return RPC_E_DISCONNECTED;
        }
        POINT p{x, y};
        ScreenToClient(h->hwnd, &p);
        const UINT dpi = win32::WindowDpi(h->hwnd);
        p = {win32::Logical(p.x, dpi), win32::Logical(p.y, dpi)};
        for (long id = 1; id <= Count(*h); ++id) {
            const RECT r = Area(*h, id);
            if (PtInRect(&r, p)) {
                if (IDispatch* object = ChildObject(h, id)) {
                    out->vt = VT_DISPATCH;
                    out->pdispVal = object;
                } else {
                    out->vt = VT_I4;
                    out->lVal = id;
                }
                return S_OK;
            }
        }
        const RECT self = Area(*h, CHILDID_SELF);
        if (PtInRect(&self, p)) {
            out->vt = VT_I4;
            out->lVal = CHILDID_SELF;
            return S_OK;
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return Answer(child, [&](Host& h, long id) {
            // Pressed from outside the event at hand: runs once the loop is back.
            return Press(h, id) ? S_OK : DISP_E_MEMBERNOTFOUND;
        });
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

  protected:
    // Returns a reference for the caller, or null when there is no parent to give.
    virtual IDispatch* Parent(const std::shared_ptr<Host>& h) = 0;
    // The upper bound for the child ids that the public methods accept.
    virtual long Count(Host& h) = 0;
    // By default the children are simple elements without objects. An override returns a new
    // reference, which the caller must release.
    virtual IDispatch* ChildObject(const std::shared_ptr<Host>&, long) { return nullptr; }
    // The ids that arrive here and in the questions below are already checked against Count, so
    // overrides may index by id - 1 once they have dealt with CHILDID_SELF.
    virtual std::string Name(Host& h, long id) = 0;
    virtual long Role(Host& h, long id) = 0;
    virtual long State(Host&, long) { return 0; }
    virtual RECT Area(Host& h, long id) = 0;
    // Answers a child id, CHILDID_SELF for the object itself, or a negative number for no focus.
    virtual long Focused(Host&) { return -1; }
    virtual bool Pressable(Host&, long) { return false; }
    virtual bool Press(Host&, long) { return false; }

    static IDispatch* Standard(HWND hwnd, LONG id) {
        void* object = nullptr;
        static const auto make = win32::SystemFunction<decltype(&CreateStdAccessibleObject)>(
            "oleacc.dll", "CreateStdAccessibleObject");
        if (!make || FAILED(make(hwnd, id, __uuidof(IAccessible), &object))) {
            return nullptr;
        }
        return static_cast<IDispatch*>(static_cast<IAccessible*>(object));
    }

    std::weak_ptr<Host> host_;

  private:
    // The common guard of the methods that take a child id. It keeps the host locked while f runs,
    // and f sees only valid ids: with three children 0 to 3 pass, while -1, 4 or a VARIANT of
    // another type gives E_INVALIDARG without calling f.
    template <class F> HRESULT Answer(const VARIANT& child, F&& f) {
        auto h = host_.lock();
        if (!h) {
            return RPC_E_DISCONNECTED;
        }
        if (child.vt != VT_I4 || child.lVal < 0 || child.lVal > Count(*h)) {
            return E_INVALIDARG;
        }
        return f(*h, child.lVal);
    }
    // Starts at one for whoever creates the object: the result of new is handed on without an
    // AddRef, and one Release balances it.
    long refs_ = 1;
};

} // namespace duplora::win32_accessible
