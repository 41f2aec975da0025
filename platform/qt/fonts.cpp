// Fonts as the windows name them, and captions as they are shown.
#include "platform/controls.h"

#include "platform/qt/qt_impl.h"

#include <QFont>
#include <QFontMetrics>
#include <QRawFont>

#include <algorithm>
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
        // The largest character height whose cell fits the height asked for
        // (1 when none does). A cell grows with the character height, so the
        // search starts where the usual faces land, a cell of about 1.1 times
        // the height, and measures a size or two around it. Only the first
        // guess loads the face through the font configuration; the sizes
        // around it are the same face scaled (a raw font at another pixel size
        // shares the loaded face and measures as the face loaded at that size
        // would), so a fit costs one face, which the label then draws with.
        const int cellHeight = font.height;
        int px = std::max(2, cellHeight * 10 / 11);
        if (px > cellHeight) {
            px = 1;
        } else {
            f.setPixelSize(px);
            const QRawFont guess = QRawFont::fromFont(f);
            const auto fits = [&guess, &f, cellHeight](int size) {
                if (!guess.isValid()) { // no face to scale: each size loaded
                    QFont sized = f;
                    sized.setPixelSize(size);
                    const QFontMetrics fm(sized);
                    return fm.ascent() + fm.descent() <= cellHeight;
                }
                QRawFont scaled = guess;
                scaled.setPixelSize(size);
                return qRound(scaled.ascent()) + qRound(scaled.descent()) <= cellHeight;
            };
            if (fits(px)) {
                while (px < cellHeight && fits(px + 1)) {
                    ++px;
                }
            } else {
                do {
                    --px;
                } while (px > 1 && !fits(px));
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
