// Reads the Duplora window through Microsoft Active Accessibility as a screen
// reader does: AccessibleObjectFromWindow on the main window, then its
// children. One line each, as the end-to-end tests read them:
//   table ROWS COLUMNS / cell ROW COLUMN NAME / focus ROW COLUMN /
//   button NAME / link NAME / dialog NAME / text TEXT
// (a message box of the program is a dialog with its text), or "no window"
// when no main window appears within 15 seconds.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(BSTR text) {
    if (!text) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text, -1, s.data(), n, nullptr, nullptr);
    }
    s.resize(s.size() - 1);
    SysFreeString(text);
    return s;
}

VARIANT Child(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// The name on one line: line breaks become spaces.
std::string NameOf(IAccessible* acc, long id) {
    BSTR name = nullptr;
    const std::string text =
        SUCCEEDED(acc->get_accName(Child(id), &name)) ? Utf8(name) : std::string();
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
    return line;
}

long RoleOf(IAccessible* acc, long id) {
    VARIANT role;
    VariantInit(&role);
    return SUCCEEDED(acc->get_accRole(Child(id), &role)) && role.vt == VT_I4 ? role.lVal : 0;
}

long StateOf(IAccessible* acc, long id) {
    VARIANT state;
    VariantInit(&state);
    return SUCCEEDED(acc->get_accState(Child(id), &state)) && state.vt == VT_I4 ? state.lVal : 0;
}

// The children: objects (with a reference each) or simple elements (their ids).
struct Children {
    std::vector<IAccessible*> objects;
    std::vector<long> elements;
    std::vector<bool> isObject; // in order
};

Children ChildrenOf(IAccessible* acc) {
    Children out;
    long count = 0;
    if (FAILED(acc->get_accChildCount(&count)) || count <= 0) {
        return out;
    }
    std::vector<VARIANT> got(static_cast<std::size_t>(count));
    long obtained = 0;
    if (FAILED(AccessibleChildren(acc, 0, count, got.data(), &obtained))) {
        return out;
    }
    for (long i = 0; i < obtained; ++i) {
        VARIANT& v = got[static_cast<std::size_t>(i)];
        IAccessible* child = nullptr;
        if (v.vt == VT_DISPATCH && v.pdispVal &&
            SUCCEEDED(v.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&child)))) {
            out.objects.push_back(child);
            out.isObject.push_back(true);
        } else if (v.vt == VT_I4) {
            out.elements.push_back(v.lVal);
            out.isObject.push_back(false);
        }
        VariantClear(&v);
    }
    return out;
}

// A child window stands among its parent's children as its window object:
// what it shows is its client object. Other objects are themselves.
// Null when it is the parent's own window again.
IAccessible* ClientOf(IAccessible* object, HWND parent) {
    HWND window = nullptr;
    IAccessible* client = nullptr;
    if (RoleOf(object, CHILDID_SELF) == ROLE_SYSTEM_TABLE) {
        return object;
    }
    if (SUCCEEDED(WindowFromAccessibleObject(object, &window)) && window == parent) {
        object->Release();
        return nullptr;
    }
    if (window &&
        SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                             __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&client))) &&
        client) {
        object->Release();
        return client;
    }
    return object;
}

// The window class of the window an object belongs to.
std::string ClassOf(IAccessible* object) {
    HWND window = nullptr;
    char name[64] = {};
    if (SUCCEEDED(WindowFromAccessibleObject(object, &window)) && window) {
        GetClassNameA(window, name, sizeof name);
    }
    return name;
}

void ReadTable(IAccessible* table) {
    Children rows = ChildrenOf(table);
    int columns = 0;
    std::vector<std::string> lines;
    for (std::size_t r = 0; r < rows.objects.size(); ++r) {
        IAccessible* row = rows.objects[r];
        Children cells = ChildrenOf(row);
        columns = static_cast<int>(cells.elements.size());
        for (std::size_t c = 0; c < cells.elements.size(); ++c) {
            const long id = cells.elements[c];
            lines.push_back("cell " + std::to_string(r) + " " + std::to_string(c) + " " +
                            NameOf(row, id));
            if (StateOf(row, id) & STATE_SYSTEM_FOCUSED) {
                lines.push_back("focus " + std::to_string(r) + " " + std::to_string(c));
            }
        }
        for (IAccessible* o : cells.objects) {
            o->Release();
        }
        row->Release();
    }
    std::printf("table %d %d\n", static_cast<int>(rows.objects.size()), columns);
    for (const std::string& line : lines) {
        std::printf("%s\n", line.c_str());
    }
}

void Walk(IAccessible* acc, int depth) {
    if (depth > 6) {
        return;
    }
    HWND self = nullptr;
    WindowFromAccessibleObject(acc, &self);
    Children children = ChildrenOf(acc);
    std::size_t object = 0, element = 0;
    for (bool isObject : children.isObject) {
        if (isObject) {
            IAccessible* child = ClientOf(children.objects[object++], self);
            if (!child) {
                continue;
            }
            const long role = RoleOf(child, CHILDID_SELF);
            if (role == ROLE_SYSTEM_TABLE) {
                ReadTable(child);
            } else if (role == ROLE_SYSTEM_STATICTEXT || ClassOf(child) == "Static") {
                std::printf("text %s\n", NameOf(child, CHILDID_SELF).c_str());
            } else {
                Walk(child, depth + 1);
            }
            child->Release();
            continue;
        }
        const long id = children.elements[element++];
        const long role = RoleOf(acc, id);
        if (role == ROLE_SYSTEM_PUSHBUTTON) {
            std::printf("button %s\n", NameOf(acc, id).c_str());
        } else if (role == ROLE_SYSTEM_LINK) {
            std::printf("link %s\n", NameOf(acc, id).c_str());
        }
    }
}

} // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND window = nullptr;
    for (int i = 0; i < 150 && !window; ++i) {
        window = FindWindowA("DuploraForm", "Duplora");
        if (!window) {
            Sleep(100);
        }
    }
    if (!window) {
        std::printf("no window\n");
        return 1;
    }
    IAccessible* client = nullptr;
    const HRESULT hr = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                                  __uuidof(IAccessible),
                                                  reinterpret_cast<void**>(&client));
    if (FAILED(hr) || !client) {
        std::printf("no accessible object (0x%08lx)\n", static_cast<unsigned long>(hr));
        return 1;
    }
    Walk(client, 0);
    client->Release();
    // A message box of the program.
    HWND box = FindWindowA("#32770", "Duplora");
    if (box && SUCCEEDED(AccessibleObjectFromWindow(box, static_cast<DWORD>(OBJID_CLIENT),
                                                    __uuidof(IAccessible),
                                                    reinterpret_cast<void**>(&client)))) {
        std::printf("dialog Duplora\n");
        Walk(client, 0);
        client->Release();
    }
    CoUninitialize();
    std::fflush(stdout);
    return 0;
}
