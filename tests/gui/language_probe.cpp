// SPDX-License-Identifier: MIT
// Starts as the program does and prints the language it took from the environment, one of its
// texts and one of Qt's, separated by '|'.
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const ProgramTranslation translation(QLocale::system().uiLanguages());
    const QString line = translation.language() + u'|' + QCoreApplication::translate("TMain_Form", "E&xit") + u'|'
                         + QCoreApplication::translate("QPlatformTheme", "Cancel");
    std::puts(qUtf8Printable(line));
    return 0;
}
