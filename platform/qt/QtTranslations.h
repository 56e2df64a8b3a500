#pragma once

class QCoreApplication;

namespace zarvok {

// Loads Qt's own texts in the language the program speaks (qtbase_zh_CN in a
// Chinese locale: 确定, 取消, 是, 否). False for English or when they are not installed.
bool InstallQtTranslations(QCoreApplication& application);

} // namespace zarvok
