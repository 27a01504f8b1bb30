// SPDX-License-Identifier: MIT
#include "ProgramWindows.h"

#include "app/Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include <optional>

using namespace vcl;

namespace
{

// The function is called directly with a list, so no translation is loaded here. An empty result
// covers two outcomes: English came first, or nothing in the list matched.
TEST(TranslationLanguage, TheFirstLanguageThatIsEnglishOrTranslatedWins)
{
    struct Case
    {
        // In order of preference, in either spelling: "de-DE" as a language tag or "de_AT.UTF-8"
        // as a locale name. Region and codeset are cut off, which makes both "de".
        QStringList languages;
        QString expected;
    };
    const Case cases[] = {
        {{QStringLiteral("de-DE"), QStringLiteral("en-US")}, QStringLiteral("de")},
        {{QStringLiteral("fr"), QStringLiteral("de")}, QStringLiteral("fr")},
        {{QStringLiteral("fr-CA")}, QStringLiteral("fr")},
        {{QStringLiteral("de_AT.UTF-8")}, QStringLiteral("de")},
        // A language with no translation gives way to the next one.
        {{QStringLiteral("es-ES"), QStringLiteral("de-DE")}, QStringLiteral("de")},
        // English before a translated language: English, with nothing loaded.
        {{QStringLiteral("en-GB"), QStringLiteral("de-DE")}, QString()},
        {{QStringLiteral("C")}, QString()},
        {{QStringLiteral("es-ES")}, QString()},
        {{}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languages.join(u':').toStdString());
        EXPECT_EQ(TranslationLanguage(c.languages), c.expected);
    }
}

// Runs a probe program once per case, since the choice depends on the environment a process starts
// with. This also leaves the test's own environment unchanged.
TEST(TranslationLanguage, TheProgramReadsLanguageBeforeTheLocaleVariables)
{
    struct Case
    {
        QList<std::pair<QString, QString>> environment;
        QString expected; // language|a program text|a text of Qt's
    };
    // In the first case LANGUAGE "fr:de" beats a German LANG; in the third LC_ALL does the same.
    // Where English is used the language field is empty, so the expected line begins with its
    // separator.
    const Case cases[] = {
        {{{QStringLiteral("LANGUAGE"), QStringLiteral("fr:de")}, {QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8")}},
         QStringLiteral("fr|&Quitter|Annuler")},
        {{{QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8")}}, QStringLiteral("de|&Beenden|Abbrechen")},
        {{{QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8")}, {QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8")}},
         QStringLiteral("fr|&Quitter|Annuler")},
        {{{QStringLiteral("LANGUAGE"), QStringLiteral("C")}, {QStringLiteral("LANG"), QStringLiteral("C")}},
         QStringLiteral("|E&xit|Cancel")},
        {{{QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8")}}, QStringLiteral("|E&xit|Cancel")},
        {{}, QStringLiteral("|E&xit|Cancel")},
    };
    for (const Case& c : cases) {
        // Starts from the full environment, so the probe keeps whatever else it needs to run, such
        // as search paths.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Must come before the case's own variables are inserted: an LC_ALL left over from the
        // shell that runs the tests would outrank the LANG of the second case, and the last case
        // needs all four unset.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            environment.remove(QString::fromLatin1(name));
        QStringList shown;
        for (const auto& [name, value] : c.environment) {
            environment.insert(name, value);
            shown << name + u'=' + value;
        }
        SCOPED_TRACE(shown.join(u' ').toStdString());
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(TOVRA_LANGUAGE_PROBE), {});
        // False for a probe that cannot be started as well as for one still running after ten
        // seconds. The assertion leaves the whole test, so the remaining cases are not tried.
        ASSERT_TRUE(probe.waitForFinished(10000));
        // Trimming takes off the line end. An empty language field survives it, because the line
        // then starts with "|" and not with a space.
        EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), c.expected);
    }
}

// Ties the life of a translation to that of the windows: it is installed before they open and
// released after they close. Tests that go through several languages repeat that order in each
// round.
class TranslatedWindows : public ProgramWindows
{
protected:
    // Also covers a test that an ASSERT left in mid-round, with its translation still installed.
    // The base class goes first, so the translation is released last.
    void TearDown() override
    {
        ProgramWindows::TearDown();
        m_translation.reset();
    }

    // Call it with the windows closed and m_translation empty. emplace destroys a translation
    // still held before it makes the new one, which would take the old language away under open
    // windows.
    void openIn(const QStringList& languages)
    {
        m_translation.emplace(languages);
        openWindows();
    }

    // Optional so that a test decides when the translation ends; it is empty between rounds.
    std::optional<ProgramTranslation> m_translation;
};

struct WindowTexts
{
    const char* name;
    QStringList languages;
    QStringList clockMenu; // its first items
    QString settingsCaption, saveButton, postponeButton;
    QStringList postponeMenu;
    // The same label for intervals of 1 and 15 minutes, to tell the singular from the plural.
    QString nextInOneMinute, nextInFifteen;
};

TEST_F(TranslatedWindows, DialogMenusAndAlarmWindowSpeakTheUsersLanguageWithItsPluralForms)
{
    // The English and "C" rows expect the same source texts, "minute(s)" included, as no
    // translation supplies plural forms. German has to choose between "1 Minute" and "15 Minuten",
    // while the French text avoids the choice with "min".
    const WindowTexts cases[] = {
        {"English", {QStringLiteral("en-US")},
         {QStringLiteral("&Settings"), QStringLiteral("&Minimize"), QStringLiteral("&Reset Alarm"), QStringLiteral("&About"),
          QStringLiteral("-"), QStringLiteral("E&xit")},
         QStringLiteral("Tovra Alarm Settings"), QStringLiteral("Save"), QStringLiteral("Postpone"),
         {QStringLiteral("5 minutes"), QStringLiteral("10 minutes"), QStringLiteral("15 minutes")},
         QStringLiteral("Next alarm in 1 minute(s)"), QStringLiteral("Next alarm in 15 minute(s)")},
        {"C", {QStringLiteral("C")},
         {QStringLiteral("&Settings"), QStringLiteral("&Minimize"), QStringLiteral("&Reset Alarm"), QStringLiteral("&About"),
          QStringLiteral("-"), QStringLiteral("E&xit")},
         QStringLiteral("Tovra Alarm Settings"), QStringLiteral("Save"), QStringLiteral("Postpone"),
         {QStringLiteral("5 minutes"), QStringLiteral("10 minutes"), QStringLiteral("15 minutes")},
         QStringLiteral("Next alarm in 1 minute(s)"), QStringLiteral("Next alarm in 15 minute(s)")},
        {"German", {QStringLiteral("de-DE")},
         {QStringLiteral("&Einstellungen"), QStringLiteral("&Minimieren"), QStringLiteral("Alarm &zurücksetzen"),
          QStringLiteral("Übe&r"), QStringLiteral("-"), QStringLiteral("&Beenden")},
         QStringLiteral("Tovra Alarm – Einstellungen"), QStringLiteral("Speichern"), QStringLiteral("Verschieben"),
         {QStringLiteral("5 Minuten"), QStringLiteral("10 Minuten"), QStringLiteral("15 Minuten")},
         QStringLiteral("Nächster Alarm in 1 Minute"), QStringLiteral("Nächster Alarm in 15 Minuten")},
        {"French", {QStringLiteral("fr-FR")},
         {QStringLiteral("Para&mètres"), QStringLiteral("Réd&uire"), QStringLiteral("&Réinitialiser l'alarme"),
          QStringLiteral("À &propos"), QStringLiteral("-"), QStringLiteral("&Quitter")},
         QStringLiteral("Paramètres de Tovra Alarm"), QStringLiteral("Enregistrer"), QStringLiteral("Reporter"),
         {QStringLiteral("5 minutes"), QStringLiteral("10 minutes"), QStringLiteral("15 minutes")},
         QStringLiteral("Prochaine alarme : 1 min"), QStringLiteral("Prochaine alarme : 15 min")},
    };
    for (const WindowTexts& c : cases) {
        SCOPED_TRACE(c.name);
        openIn(c.languages);
        // Compares just the leading items, six in each row, so further items below Exit do not
        // matter. A menu with fewer than six still fails, because the lists then differ in length.
        EXPECT_EQ(VisibleMenuTexts(Main_Form->MainMenu()).mid(0, c.clockMenu.size()), c.clockMenu);
        EXPECT_EQ(Settings->Caption(), c.settingsCaption);
        EXPECT_EQ(Settings->BT_Save->text(), c.saveButton);
        // The alarm window has not been shown yet in this round, so its controls are asked for
        // explicitly before the button and its menu are read.
        Alarm_Form->BuildControls();
        EXPECT_EQ(Alarm_Form->BT_Postpone->text(), c.postponeButton);
        EXPECT_EQ(VisibleMenuTexts(Alarm_Form->MN_Postpone), c.postponeMenu);
        for (const auto& [interval, expected] : {std::pair{1, c.nextInOneMinute}, std::pair{15, c.nextInFifteen}}) {
            // Leaves the new alarm as the sole candidate for the label; otherwise the one-minute
            // alarm would still be in the list when the 15-minute text is checked.
            Settings->AlarmList->Clear();
            addAlarm(kMonday + EncodeTime(10, 0, 0, 0), interval);
            Settings->UpdateCurrentAlarm();
            Alarm_Form->show();
            EXPECT_EQ(Alarm_Form->NextLB->text(), expected);
            Alarm_Form->hide();
        }
        closeWindows();
        m_translation.reset();
    }
}

// Looks the texts up by context and source and opens no windows, so the fixture's own
// m_translation stays empty.
TEST_F(TranslatedWindows, PluralsOfTheMenusAndTheTrayFollowEachLanguage)
{
    struct Case
    {
        QStringList languages;
        int count;
        const char* context;
        // Has to match the program's source text exactly, since it is the key of the lookup; with
        // no match the source text itself comes back.
        const char* source;
        QString expected;
    };
    // With count 1 English gives "Heads-up 1 seconds before": without a translation the number is
    // put in but no plural form is chosen. The "%1" of the tray text stays as it is, because
    // translate fills in just %n.
    const Case cases[] = {
        {{QStringLiteral("en")}, 1, "TMain_Form", "Heads-up %n seconds before", QStringLiteral("Heads-up 1 seconds before")},
        {{QStringLiteral("de")}, 1, "TMain_Form", "Heads-up %n seconds before", QStringLiteral("Vorwarnung 1 Sekunde vorher")},
        {{QStringLiteral("de")}, 30, "TMain_Form", "Heads-up %n seconds before", QStringLiteral("Vorwarnung 30 Sekunden vorher")},
        {{QStringLiteral("fr")}, 1, "TMain_Form", "Heads-up %n seconds before", QStringLiteral("Prévenir 1 seconde avant")},
        {{QStringLiteral("fr")}, 30, "TMain_Form", "Heads-up %n seconds before", QStringLiteral("Prévenir 30 secondes avant")},
        {{QStringLiteral("en")}, 7, "THistory_Form", "Last %n days", QStringLiteral("Last 7 days")},
        {{QStringLiteral("de")}, 7, "THistory_Form", "Last %n days", QStringLiteral("Letzte 7 Tage")},
        {{QStringLiteral("fr")}, 30, "THistory_Form", "Last %n days", QStringLiteral("30 derniers jours")},
        {{QStringLiteral("en")}, 2, "ClockTray", "%n days %1", QStringLiteral("2 days %1")},
        {{QStringLiteral("fr")}, 2, "ClockTray", "%n days %1", QStringLiteral("2 jours %1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.languages.join(u':').toStdString() + " " + std::to_string(c.count));
        // A named local, so it stays installed through the lookup below and is gone before the
        // next language is loaded.
        const ProgramTranslation translation(c.languages);
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source, nullptr, c.count), c.expected);
    }
}

TEST_F(TranslatedWindows, TheClockWindowsLineAndHeadingHoldEveryTextInEveryLanguage)
{
    // The clock window keeps its designed size: what it shows there must fit, whole.
    const char* const reasons[] = {"full screen", "asleep", "screen locked", "do not disturb", "in a call", "in a meeting"};
    const char* const headings[] = {"Title", "Current Time", "Next Alarm", "Time Remaining", "Paused until", "Held"};
    for (const char* language : {"en", "de", "fr"}) {
        SCOPED_TRACE(language);
        openIn({QString::fromLatin1(language)});
        // Fetched after openIn in each round, so that it belongs to the windows just opened.
        const QLabel* line = Main_Form->IndicatorLB;
        // Collects every text to be measured: the one for no alarm, then the six hold reasons,
        // which are passed in English and come back in the loaded language.
        QStringList lines{QCoreApplication::translate("TMain_Form", "No Alarm Due")};
        for (const char* reason : reasons)
            lines << HoldReasonText(QString::fromLatin1(reason));
        for (const QString& text : lines)
            EXPECT_LE(line->fontMetrics().horizontalAdvance(text), line->width()) << text.toStdString();
        const QGroupBox* box = Main_Form->IndicatorGB;
        for (const char* heading : headings) {
            const QString text = QCoreApplication::translate("TMain_Form", heading);
            // The heading must leave 8 pixels of the box's width free: in a box 100 pixels wide it
            // may take up to 92.
            EXPECT_LE(box->fontMetrics().horizontalAdvance(text), box->width() - 8) << text.toStdString();
        }
        closeWindows();
        m_translation.reset();
    }
}

TEST_F(TranslatedWindows, PostponeHoldsItsCaptionBesideOkInEveryLanguage)
{
    struct Case
    {
        QStringList languages;
        bool designedWidth; // the caption fits the designed 75 pixels
    };
    const Case cases[] = {
        {{QStringLiteral("en")}, true},
        {{QStringLiteral("de")}, false}, // "Verschieben"
        {{QStringLiteral("fr")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languages.join(u':').toStdString());
        openIn(c.languages);
        addAlarm(kMonday + EncodeTime(10, 0, 0, 0));
        // Shown before measuring, so that the button has its final size and place.
        Alarm_Form->show();
        const QPushButton* postpone = Alarm_Form->BT_Postpone;
        // Both buttons are mapped to the alarm window's coordinates, so their edges can be
        // compared whatever their direct parents are.
        const QRect shown(postpone->mapTo(Alarm_Form, QPoint(0, 0)), postpone->size());
        const QRect ok(Alarm_Form->BT_OK->mapTo(Alarm_Form, QPoint(0, 0)), Alarm_Form->BT_OK->size());
        // The caption with some room at either side.
        EXPECT_GE(shown.width(), postpone->fontMetrics().horizontalAdvance(postpone->text()) + 2 * 6);
        // Checks both directions: a caption that fits must leave the button at 75 pixels, and one
        // that does not must have changed its width.
        EXPECT_EQ(shown.width() == 75, c.designedWidth) << shown.width();
        // QRect::right() is the last pixel inside, left + width - 1. A button at 10 with width 75
        // ends at 84, so OK may start at 85: touching is allowed, overlapping is not.
        EXPECT_LT(shown.right(), ok.left());
        // A wider button must not run off the window's left edge either.
        EXPECT_GE(shown.left(), 0);
        Alarm_Form->hide();
        closeWindows();
        m_translation.reset();
    }
}

TEST_F(TranslatedWindows, TheAboutBoxsTextIsInTheUsersLanguageWithItsParagraphs)
{
    struct Case
    {
        QStringList languages;
        QString start, signature;
    };
    const Case cases[] = {
        {{QStringLiteral("en")}, QStringLiteral("Tovra Alarm was written to help its user"), QStringLiteral("The Tovra Alarm developers")},
        {{QStringLiteral("de")}, QStringLiteral("Tovra Alarm wurde geschrieben, um Ihnen"), QStringLiteral("Die Entwickler von Tovra Alarm")},
        {{QStringLiteral("fr")}, QStringLiteral("Tovra Alarm a été écrit pour vous aider"), QStringLiteral("Les développeurs de Tovra Alarm")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languages.join(u':').toStdString());
        openIn(c.languages);
        FR_AboutBox->BuildControls();
        // Paragraphs are separated by a blank line, while a single line break stays inside one.
        // That is why the signature is compared with the first line of the last paragraph alone.
        const QStringList paragraphs = FR_AboutBox->Memo1->toPlainText().split(QStringLiteral("\n\n"));
        // Has to stop the test on failure, as front() and back() below need a list that is not
        // empty.
        ASSERT_EQ(paragraphs.size(), 6);
        EXPECT_TRUE(paragraphs.front().startsWith(c.start)) << paragraphs.front().toStdString();
        EXPECT_EQ(paragraphs.back().split(u'\n').front(), c.signature);
        closeWindows();
        m_translation.reset();
    }
}

// Two inputs are varied separately: the translation supplies the order and punctuation of a date,
// FormatSettings the names of months and days. No windows are opened.
TEST_F(ProgramWindows, TheDatePatternsOfTheListAndTheTooltipFollowTheLanguage)
{
    struct Case
    {
        QStringList languages;
        const char* locale; // the regional settings, for the month and day names
        QString nextAt, alarmDay, toolTip;
    };
    const Case cases[] = {
        {{QStringLiteral("en")}, "en_GB", QStringLiteral("8:05am on 04 Jan"), QStringLiteral("Monday 4 January, 8:05am"),
         QStringLiteral("Next Alarm: Monday 4 January, 8:05am")},
        {{QStringLiteral("de")}, "de_DE", QStringLiteral("4. Jan., 8:05am"), QStringLiteral("Montag, 4. Januar, 8:05am"),
         QStringLiteral("Nächster Alarm: Montag, 4. Januar, 8:05am")},
        {{QStringLiteral("fr")}, "fr_FR", QStringLiteral("8:05am le 4 janv."), QStringLiteral("lundi 4 janvier, 8:05am"),
         QStringLiteral("Prochaine alarme : lundi 4 janvier, 8:05am")},
        // Texts and regional settings apart: the pattern is the language's, the names the region's.
        {{QStringLiteral("en")}, "de_DE", QStringLiteral("8:05am on 04 Jan."), QStringLiteral("Montag 4 Januar, 8:05am"),
         QStringLiteral("Next Alarm: Montag 4 Januar, 8:05am")},
    };
    // 4 January 2027 is a Monday. The single-digit day shows whether a pattern pads it: "04 Jan"
    // in English, "4. Jan." in German.
    const TDateTime monday = EncodeDate(2027, 1, 4) + EncodeTime(8, 5, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languages.join(u':').toStdString() + " " + c.locale);
        const ProgramTranslation translation(c.languages);
        // Replaces the global settings before any text is made; the functions below are given no
        // locale of their own.
        FormatSettings = TFormatSettings::fromLocale(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(NextAtText(monday), c.nextAt);
        EXPECT_EQ(AlarmDayText(monday), c.alarmDay);
        ReminderState state;
        state.alarmSet = true;
        state.nextAlarm = monday;
        // Compares the first line alone, which holds the date; whatever the tooltip says below it
        // is left out.
        EXPECT_EQ(ClockToolTip(state).section(u'\n', 0, 0), c.toolTip);
    }
}

// Starts the program twice on one configuration directory, the second time in another language.
// The message is fixed when the alarm is first made and is then kept as stored, not translated
// again.
TEST_F(ProgramWindows, TheFirstStartsAlarmSpeaksTheLanguageOfThatStartAndKeepsItsMessageAfter)
{
    struct Case
    {
        QStringList firstLanguages, laterLanguages;
        QString message;
    };
    const Case cases[] = {
        {{QStringLiteral("en")}, {QStringLiteral("de")}, QStringLiteral("Time to stretch")},
        {{QStringLiteral("de")}, {QStringLiteral("en")}, QStringLiteral("Zeit zum Strecken")},
        {{QStringLiteral("fr")}, {QStringLiteral("de")}, QStringLiteral("C'est l'heure de s'étirer")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLanguages.join(u':').toStdString());
        // A fresh directory per case makes the first pass a true first start. It is declared
        // outside the inner loop so that the second pass finds what the first one stored.
        const QTemporaryDir config;
        // Must be set before the windows are created, so that this start uses the empty directory.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        for (const QStringList& languages : {c.firstLanguages, c.laterLanguages}) {
            SCOPED_TRACE(languages.join(u':').toStdString());
            const ProgramTranslation translation(languages);
            m_app = CreateProgramWindows();
            // Holds in both passes: the later start must not add a second alarm in its own
            // language. It also guards AlarmAt(0) against an empty list.
            ASSERT_EQ(Settings->AlarmList->Count(), 1);
            EXPECT_EQ(Settings->AlarmAt(0)->FMessage, c.message);
            closeWindows(); // stores the preferences, as exit does
        }
    }
}

} // namespace
