#include "platform/qt/QtTranslations.h"

#include "platform/Translate.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zarvok {

bool InstallQtTranslations(QCoreApplication& application) {
    // Qt's own buttons speak the language our texts do; English needs nothing.
    const std::string& language = CurrentLanguage();
    if (language.empty())
        return false;
    auto* translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(language), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace zarvok
