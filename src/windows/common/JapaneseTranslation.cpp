#include "windows/common/JapaneseTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zelk {

bool installJapaneseTranslation() {
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    // Only the catalogue of the Qt modules the program uses: qt_ja would pull in every module's.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace zelk
