// The contact sheet: every picture enlarged and labelled, and the skin under its zones.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace assetgen {

struct Labelled {
    QString name;
    QImage image;
};

struct SheetInput {
    QImage skin;   // as stored (decoded from its file)
    QImage banner; // as stored
    Labelled back;
    std::vector<Labelled> flips;
    std::vector<Labelled> vanish;
    std::vector<Labelled> defaults;
    std::vector<Labelled> colours;
    std::vector<Labelled> icons; // every picture of both icon files, as stored
    std::vector<Labelled> pngs;
    std::vector<int16_t> sound;
    int sampleRate = 0;
};

QImage drawContactSheet(const SheetInput& in);

} // namespace assetgen
