/*
 * Names what an installation must hold, once for the package test and the staged install test.
 * Paths are relative to the prefix and have no leading slash, so that each test can put its own
 * root in front. ExpectedFiles builds on the application id and the icon sizes, so a new size in
 * kIconSizes brings its file along.
 */
#pragma once

#include <string>
#include <vector>

namespace zarvok::packaging_test {

inline const std::string kAppId = ZARVOK_APP_ID;
inline const std::vector<int> kIconSizes = {16, 32, 48, 64, 128, 256};

// Size 48 gives "share/icons/hicolor/48x48/apps/zarvok.png", the folder form the icon theme uses
// for square icons.
inline std::string IconPath(int size) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    return "share/icons/hicolor/" + folder + "/apps/zarvok.png";
}

// Every file an installation holds, relative to its prefix.
inline std::vector<std::string> ExpectedFiles() {
    std::vector<std::string> files = {
        "bin/zarvok",
        "bin/zarvok-cli",
        "share/applications/" + kAppId + ".desktop",
        "share/metainfo/" + kAppId + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/zarvok.svg",
        "share/man/man1/zarvok.1.gz",
        "share/man/man1/zarvok-cli.1.gz",
        "share/man/zh_CN/man1/zarvok.1.gz",
        "share/man/zh_CN/man1/zarvok-cli.1.gz",
        "share/bash-completion/completions/zarvok-cli",
        "share/zsh/vendor-completions/_zarvok-cli",
        "share/fish/vendor_completions.d/zarvok-cli.fish",
        "share/zarvok/zarvok.html",
        "share/zarvok/zarvok.zh_CN.html",
        "share/locale/zh_CN/LC_MESSAGES/zarvok.mo",
        "share/doc/zarvok/copyright",
        "share/doc/zarvok/changelog.gz",
    };
    for (int size : kIconSizes)
        files.push_back(IconPath(size));
    return files;
}

// Also part of ExpectedFiles; listed apart because programs get further checks, such as their
// execute permission.
inline const std::vector<std::string> kExpectedPrograms = {"bin/zarvok", "bin/zarvok-cli"};

} // namespace zarvok::packaging_test
