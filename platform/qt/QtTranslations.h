#pragma once

class QCoreApplication;

namespace zarvok {

// Loads Qt's own Simplified-Chinese texts, so standard buttons and dialogs read
// 确定, 取消, 是, 否 like the rest of the program. False when they are not installed.
bool InstallQtTranslations(QCoreApplication& application);

} // namespace zarvok
