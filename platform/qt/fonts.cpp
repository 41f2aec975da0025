// Fonts as the windows name them, and captions as they are shown.
#include "platform/controls.h"

#include "platform/qt/qt_impl.h"

#include <QFont>
#include <QFontMetrics>

#include <string>
#include <vector>

namespace duplora {

// A caption as shown: "&&" is one ampersand, a single "&" marks the next character
// as the access key and is not shown.
QString ShownText(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
        }
        shown += caption[i];
    }
    return shown;
}

void RegisterFontSubstitutions() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
}

namespace {

QFont ResolveFont(const TFont& font) {
    QString family = Q(font.name);
    if (family.compare("Arial", Qt::CaseInsensitive) == 0 ||
        family.compare("MS Sans Serif", Qt::CaseInsensitive) == 0) {
        family = "Liberation Sans";
    }
    QFont f(family);
    f.setBold(font.bold);
    if (font.height < 0) {
        f.setPixelSize(-font.height);
    } else if (font.height > 0) {
        // The largest character height whose cell fits the height asked for.
        int px = font.height;
        for (; px > 1; --px) {
            f.setPixelSize(px);
            QFontMetrics fm(f);
            if (fm.ascent() + fm.descent() <= font.height) {
                break;
            }
        }
        f.setPixelSize(px);
    } else {
        f.setPixelSize(11);
    }
    return f;
}

} // namespace

QFont ToQFont(const TFont& font) {
    RegisterFontSubstitutions();
    // Each font is resolved once a run: a cell height is fitted once, not at
    // every measure and every paint. The windows use a dozen fonts at most.
    struct Resolved {
        std::string name;
        int height;
        bool bold;
        QFont font;
    };
    static std::vector<Resolved> resolved;
    for (const Resolved& r : resolved) {
        if (r.height == font.height && r.bold == font.bold && r.name == font.name) {
            return r.font;
        }
    }
    resolved.push_back({font.name, font.height, font.bold, ResolveFont(font)});
    return resolved.back().font;
}

} // namespace duplora
