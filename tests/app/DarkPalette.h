/*
 * Builds two dark palettes for tests: one from fixed colours that needs no file, the other parsed
 * from a qt6ct scheme on disk, which throws when that file cannot be opened.
 */
#pragma once

#include <QColor>
#include <QFile>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <string>

namespace zarvok::test {

// A dark theme as qt6ct's "darker" and Adwaita-dark give it.
inline QPalette DarkPalette() {
    QPalette dark;
    // Without a colour group, setColor fills Active, Inactive and Disabled alike, so disabled text
    // looks the same as enabled text here.
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(238, 238, 236));
    dark.setColor(QPalette::Base, QColor(45, 45, 45));
    dark.setColor(QPalette::AlternateBase, QColor(60, 60, 60));
    dark.setColor(QPalette::Text, QColor(238, 238, 236));
    dark.setColor(QPalette::Button, QColor(60, 60, 60));
    dark.setColor(QPalette::ButtonText, QColor(238, 238, 236));
    dark.setColor(QPalette::Highlight, QColor(21, 83, 158));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

// The dark colour scheme qt6ct ships, read as qt6ct reads it: each group a list
// of colours in the order of QPalette::ColorRole.
inline QPalette Qt6ctPalette(const QString& scheme) {
    QFile file(scheme);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("no qt6ct colour scheme at " + scheme.toStdString() +
                                 " (scripts/install-deps --test installs qt6ct)");
    QPalette palette;
    const std::pair<const char*, QPalette::ColorGroup> groups[] = {
        {"active_colors=", QPalette::Active},
        {"inactive_colors=", QPalette::Inactive},
        {"disabled_colors=", QPalette::Disabled}};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // The match is anchored at the line's start, so "active_colors=" does not also catch
        // "inactive_colors="; lines matching no key are skipped.
        for (const auto& [key, group] : groups) {
            if (!line.startsWith(QLatin1String(key)))
                continue;
            const QStringList colours = line.mid(int(qstrlen(key))).split(u',');
            // The position in the list is the role: "active_colors=#ffffff, #000000" sets role 0
            // (WindowText) and role 1 (Button). Surplus entries are ignored, and roles beyond a
            // short list keep their defaults.
            for (int role = 0; role < colours.size() && role < QPalette::NColorRoles; ++role)
                palette.setColor(group, QPalette::ColorRole(role), QColor(colours[role].trimmed()));
        }
    }
    return palette;
}

inline const char* kQt6ctDarkScheme = "/usr/share/qt6ct/colors/darker.conf";

} // namespace zarvok::test
