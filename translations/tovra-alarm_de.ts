<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
    <context>
        <name>ClockTray</name>
        <message>
            <source>1 day %1</source>
            <translation>1 Tag %1</translation>
        </message>
        <message numerus="yes">
            <source>%n days %1</source>
            <translation>
                <numerusform>%n Tag %1</numerusform>
                <numerusform>%n Tage %1</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>Dialogs</name>
        <message>
            <source>Warning</source>
            <translation>Warnung</translation>
        </message>
        <message>
            <source>Error</source>
            <translation>Fehler</translation>
        </message>
        <message>
            <source>Information</source>
            <translation>Information</translation>
        </message>
        <message>
            <source>Confirm</source>
            <translation>Bestätigen</translation>
        </message>
    </context>
    <context>
        <name>HeadsUp</name>
        <message>
            <source>Alarm in %1</source>
            <translation>Alarm in %1</translation>
        </message>
        <message>
            <source>Alarm in %1: %2</source>
            <translation>Alarm in %1: %2</translation>
        </message>
    </context>
    <context>
        <name>HeadsUpNotice</name>
        <message>
            <source>Postpone 5 minutes</source>
            <translation>5 Minuten verschieben</translation>
        </message>
    </context>
    <context>
        <name>HoldSource</name>
        <message>
            <source>, </source>
            <translation>, </translation>
        </message>
        <message>
            <source>full screen</source>
            <translation>Vollbild</translation>
        </message>
        <message>
            <source>asleep</source>
            <translation>Ruhezustand</translation>
        </message>
        <message>
            <source>screen locked</source>
            <translation>Bildschirm gesperrt</translation>
        </message>
        <message>
            <source>do not disturb</source>
            <translation>Nicht stören</translation>
        </message>
        <message>
            <source>in a call</source>
            <translation>im Gespräch</translation>
        </message>
        <message>
            <source>in a meeting</source>
            <translation>im Termin</translation>
        </message>
    </context>
    <context>
        <name>Pause</name>
        <message>
            <source>30 minutes</source>
            <translation>30 Minuten</translation>
        </message>
        <message>
            <source>1 hour</source>
            <translation>1 Stunde</translation>
        </message>
        <message>
            <source>2 hours</source>
            <translation>2 Stunden</translation>
        </message>
        <message>
            <source>Until tomorrow</source>
            <translation>Bis morgen</translation>
        </message>
        <message>
            <source>tomorrow</source>
            <translation>morgen</translation>
        </message>
        <message>
            <source>Paused until %1</source>
            <translation>Pausiert bis %1</translation>
        </message>
    </context>
    <context>
        <name>Reminder</name>
        <message>
            <source>Held: %1</source>
            <translation>Zurückgehalten: %1</translation>
        </message>
    </context>
    <context>
        <name>Startup</name>
        <message>
            <source>Tovra Alarm is already running with %1 (process %2), but does not answer.</source>
            <translation>Tovra Alarm läuft bereits mit %1 (Prozess %2), antwortet aber nicht.</translation>
        </message>
        <message>
            <source>Tovra Alarm is already running with %1, but does not answer.</source>
            <translation>Tovra Alarm läuft bereits mit %1, antwortet aber nicht.</translation>
        </message>
    </context>
    <context>
        <name>TAlarmSetting</name>
        <message>
            <source>Sunday</source>
            <translation>Sonntag</translation>
        </message>
        <message>
            <source>Monday</source>
            <translation>Montag</translation>
        </message>
        <message>
            <source>Tuesday</source>
            <translation>Dienstag</translation>
        </message>
        <message>
            <source>Wednesday</source>
            <translation>Mittwoch</translation>
        </message>
        <message>
            <source>Thursday</source>
            <translation>Donnerstag</translation>
        </message>
        <message>
            <source>Friday</source>
            <translation>Freitag</translation>
        </message>
        <message>
            <source>Saturday</source>
            <translation>Samstag</translation>
        </message>
        <message>
            <source>&lt;never&gt;</source>
            <translation>&lt;nie&gt;</translation>
        </message>
        <message>
            <source>I had problems loading the picture %1</source>
            <translation>Das Bild %1 konnte nicht geladen werden</translation>
        </message>
        <message numerus="yes">
            <source>From %s to %s on %s, "%s" every %n minutes</source>
            <translation>
                <numerusform>Von %s bis %s am %s, „%s“ im Abstand von %n Minute</numerusform>
                <numerusform>Von %s bis %s am %s, „%s“ im Abstand von %n Minuten</numerusform>
            </translation>
        </message>
        <message>
            <source>At %s on %s</source>
            <translation>Um %s am %s</translation>
        </message>
    </context>
    <context>
        <name>TAlarm_Form</name>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Postpone</source>
            <translation>Verschieben</translation>
        </message>
        <message numerus="yes">
            <source>%n minutes</source>
            <translation>
                <numerusform>%n Minute</numerusform>
                <numerusform>%n Minuten</numerusform>
            </translation>
        </message>
        <message>
            <source>It is now %1</source>
            <translation>Es ist jetzt %1</translation>
        </message>
        <message numerus="yes">
            <source>Next alarm in %n minute(s)</source>
            <translation>
                <numerusform>Nächster Alarm in %n Minute</numerusform>
                <numerusform>Nächster Alarm in %n Minuten</numerusform>
            </translation>
        </message>
        <message>
            <source>Auto Dismiss in %1</source>
            <translation>Schließt automatisch in %1</translation>
        </message>
    </context>
    <context>
        <name>TFR_About</name>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
    </context>
    <context>
        <name>THistory_Form</name>
        <message numerus="yes">
            <source>Last %n days</source>
            <translation>
                <numerusform>Letzter %n Tag</numerusform>
                <numerusform>Letzte %n Tage</numerusform>
            </translation>
        </message>
        <message>
            <source>%1 taken, %2 postponed, %3 skipped</source>
            <translation>%1 eingelegt, %2 verschoben, %3 ausgelassen</translation>
        </message>
        <message>
            <source>Taken</source>
            <translation>Eingelegt</translation>
        </message>
        <message>
            <source>Postponed</source>
            <translation>Verschoben</translation>
        </message>
        <message>
            <source>Skipped</source>
            <translation>Ausgelassen</translation>
        </message>
        <message>
            <source>History</source>
            <translation>Verlauf</translation>
        </message>
        <message>
            <source>Day</source>
            <translation>Tag</translation>
        </message>
        <message>
            <source>Taken: answered OK, or due while you were away (a natural break). Postponed: put off for some minutes. Skipped: closed by its count-down with no answer.</source>
            <translation>Eingelegt: mit OK beantwortet oder fällig, während Sie nicht da waren (eine natürliche Pause). Verschoben: um einige Minuten aufgeschoben. Ausgelassen: vom Countdown ohne Antwort geschlossen.</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Schließen</translation>
        </message>
        <message>
            <source>The history %1 cannot be read: %2</source>
            <translation>Der Verlauf %1 kann nicht gelesen werden: %2</translation>
        </message>
        <message>
            <source>One damaged line of the history was left out.</source>
            <translation>Eine beschädigte Zeile des Verlaufs wurde übergangen.</translation>
        </message>
        <message numerus="yes">
            <source>%n damaged lines of the history were left out.</source>
            <translation>
                <numerusform>%n beschädigte Zeile des Verlaufs wurde übergangen.</numerusform>
                <numerusform>%n beschädigte Zeilen des Verlaufs wurden übergangen.</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>TMain_Form</name>
        <message>
            <source>No Alarm Due</source>
            <translation>Kein Alarm</translation>
        </message>
        <message>
            <source>While a window is full screen</source>
            <translation>Während ein Fenster im Vollbild ist</translation>
        </message>
        <message>
            <source>While the screen is locked or asleep</source>
            <translation>Während der Bildschirm gesperrt ist oder ruht</translation>
        </message>
        <message>
            <source>While do not disturb is on</source>
            <translation>Während „Nicht stören“ an ist</translation>
        </message>
        <message>
            <source>During a call</source>
            <translation>Während eines Gesprächs</translation>
        </message>
        <message>
            <source>During calendar events</source>
            <translation>Während Kalenderterminen</translation>
        </message>
        <message>
            <source>ALARM! </source>
            <translation>ALARM! </translation>
        </message>
        <message>
            <source>Alarm at %1</source>
            <translation>Alarm um %1</translation>
        </message>
        <message>
            <source>No alarm before tomorrow</source>
            <translation>Kein Alarm vor morgen</translation>
        </message>
        <message>
            <source>Title</source>
            <translation>Titel</translation>
        </message>
        <message>
            <source>Current Time</source>
            <translation>Uhrzeit</translation>
        </message>
        <message>
            <source>Next Alarm</source>
            <translation>Nächster Alarm</translation>
        </message>
        <message>
            <source>Time Remaining</source>
            <translation>Restzeit</translation>
        </message>
        <message>
            <source>&amp;Settings</source>
            <translation>&amp;Einstellungen</translation>
        </message>
        <message>
            <source>&amp;Minimize</source>
            <translation>&amp;Minimieren</translation>
        </message>
        <message>
            <source>&amp;Reset Alarm</source>
            <translation>Alarm &amp;zurücksetzen</translation>
        </message>
        <message>
            <source>&amp;About</source>
            <translation>Übe&amp;r</translation>
        </message>
        <message>
            <source>E&amp;xit</source>
            <translation>&amp;Beenden</translation>
        </message>
        <message>
            <source>&amp;History</source>
            <translation>&amp;Verlauf</translation>
        </message>
        <message>
            <source>Start at login</source>
            <translation>Bei der Anmeldung starten</translation>
        </message>
        <message>
            <source>Natural breaks</source>
            <translation>Natürliche Pausen</translation>
        </message>
        <message>
            <source>Sound with alarms</source>
            <translation>Ton bei Alarmen</translation>
        </message>
        <message>
            <source>Pause reminders</source>
            <translation>Erinnerungen pausieren</translation>
        </message>
        <message>
            <source>Resume</source>
            <translation>Fortsetzen</translation>
        </message>
        <message>
            <source>Hold alarms</source>
            <translation>Alarme zurückhalten</translation>
        </message>
        <message>
            <source>Show the held alarm</source>
            <translation>Zurückgehaltenen Alarm zeigen</translation>
        </message>
        <message>
            <source>Setup</source>
            <translation>Einst.</translation>
        </message>
        <message>
            <source>Change Alarm settings and application options</source>
            <translation>Alarme und Programmoptionen einstellen</translation>
        </message>
        <message>
            <source>Reset</source>
            <translation>Neu</translation>
        </message>
        <message>
            <source>Reset next alarm</source>
            <translation>Nächsten Alarm zurücksetzen</translation>
        </message>
        <message>
            <source>About</source>
            <translation>Info</translation>
        </message>
        <message>
            <source>About this software</source>
            <translation>Über dieses Programm</translation>
        </message>
        <message>
            <source>The preferences file %s cannot be read: %s.

Tovra Alarm goes on with its default settings and leaves that file as it is.</source>
            <translation>Die Einstellungsdatei %s kann nicht gelesen werden: %s.

Tovra Alarm arbeitet mit den Standardeinstellungen weiter und lässt die Datei unverändert.</translation>
        </message>
        <message>
            <source>Paused until</source>
            <translation>Pausiert bis</translation>
        </message>
        <message>
            <source>Held</source>
            <translation>Zurückgehalten</translation>
        </message>
        <message>
            <source> (not on this desktop)</source>
            <translation> (nicht auf diesem Desktop)</translation>
        </message>
        <message>
            <source>Calendar files</source>
            <translation>Kalenderdateien</translation>
        </message>
        <message>
            <source>iCalendar files (*.ics);;All files (*)</source>
            <translation>iCalendar-Dateien (*.ics);;Alle Dateien (*)</translation>
        </message>
        <message numerus="yes">
            <source>Heads-up %n seconds before</source>
            <translation>
                <numerusform>Vorwarnung %n Sekunde vorher</numerusform>
                <numerusform>Vorwarnung %n Sekunden vorher</numerusform>
            </translation>
        </message>
        <message>
            <source>Natural breaks (no idle time on this desktop)</source>
            <translation>Natürliche Pausen (keine Leerlaufzeit auf diesem Desktop)</translation>
        </message>
        <message>
            <source>Off</source>
            <translation>Aus</translation>
        </message>
        <message>
            <source>After 1 minute idle</source>
            <translation>Nach 1 Minute Leerlauf</translation>
        </message>
        <message numerus="yes">
            <source>After %n minutes idle</source>
            <translation>
                <numerusform>Nach %n Minute Leerlauf</numerusform>
                <numerusform>Nach %n Minuten Leerlauf</numerusform>
            </translation>
        </message>
        <message>
            <source>Start at login could not be changed: %1</source>
            <translation>„Bei der Anmeldung starten“ konnte nicht geändert werden: %1</translation>
        </message>
    </context>
    <context>
        <name>TSettings</name>
        <message>
            <source>No Alarm Set</source>
            <translation>Kein Alarm gesetzt</translation>
        </message>
        <message>
            <source>Application Name</source>
            <translation>Programmname</translation>
        </message>
        <message>
            <source>Current Time</source>
            <translation>Uhrzeit</translation>
        </message>
        <message>
            <source>Time of next alarm</source>
            <translation>Nächster Alarm</translation>
        </message>
        <message>
            <source>Time til next alarm</source>
            <translation>Zeit bis zum Alarm</translation>
        </message>
        <message>
            <source>Tovra Alarm Settings</source>
            <translation>Tovra Alarm – Einstellungen</translation>
        </message>
        <message>
            <source>Bitmap Files|*.bmp</source>
            <translation>Bitmap-Dateien|*.bmp</translation>
        </message>
        <message>
            <source>Alarms</source>
            <translation>Alarme</translation>
        </message>
        <message>
            <source>Add</source>
            <translation>Neu</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Entfernen</translation>
        </message>
        <message>
            <source>Test</source>
            <translation>Testen</translation>
        </message>
        <message>
            <source>Alarm Detail</source>
            <translation>Alarm bearbeiten</translation>
        </message>
        <message>
            <source>Alarm Image</source>
            <translation>Alarmbild</translation>
        </message>
        <message>
            <source>Timing</source>
            <translation>Zeitplan</translation>
        </message>
        <message>
            <source>Start</source>
            <translation>Beginn</translation>
        </message>
        <message>
            <source>Time to Start Alarm signals</source>
            <translation>Uhrzeit, zu der die Alarme beginnen</translation>
        </message>
        <message>
            <source>Repeating</source>
            <translation>Wiederholen</translation>
        </message>
        <message>
            <source>End Time</source>
            <translation>Ende</translation>
        </message>
        <message>
            <source>Repeat</source>
            <translation>Alle</translation>
        </message>
        <message>
            <source>Time to end Alarm signals</source>
            <translation>Uhrzeit, zu der die Alarme enden</translation>
        </message>
        <message>
            <source>Minutes between alarms</source>
            <translation>Minuten zwischen den Alarmen</translation>
        </message>
        <message>
            <source>min</source>
            <translation>Min.</translation>
        </message>
        <message>
            <source>Message</source>
            <translation>Nachricht</translation>
        </message>
        <message>
            <source>Alarm Message</source>
            <translation>Nachricht des Alarms</translation>
        </message>
        <message>
            <source>A message holds at most 1023 characters.</source>
            <translation>Eine Nachricht hat höchstens 1023 Zeichen.</translation>
        </message>
        <message>
            <source>Auto Dismiss</source>
            <translation>Autom. schließen</translation>
        </message>
        <message>
            <source>Should this Alarm automatically dismiss itself?</source>
            <translation>Soll sich dieser Alarm von selbst schließen?</translation>
        </message>
        <message>
            <source>How many seconds before Alarm is dismissed?</source>
            <translation>Nach wie vielen Sekunden schließt sich der Alarm?</translation>
        </message>
        <message>
            <source>s</source>
            <translation>s</translation>
        </message>
        <message>
            <source>Monday</source>
            <translation>Montag</translation>
        </message>
        <message>
            <source>Tuesday</source>
            <translation>Dienstag</translation>
        </message>
        <message>
            <source>Wednesday</source>
            <translation>Mittwoch</translation>
        </message>
        <message>
            <source>Thursday</source>
            <translation>Donnerstag</translation>
        </message>
        <message>
            <source>Friday</source>
            <translation>Freitag</translation>
        </message>
        <message>
            <source>Saturday</source>
            <translation>Samstag</translation>
        </message>
        <message>
            <source>Sunday</source>
            <translation>Sonntag</translation>
        </message>
        <message>
            <source>Choose ...</source>
            <translation>Auswählen …</translation>
        </message>
        <message>
            <source>Revert</source>
            <translation>Zurücksetzen</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>Speichern</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Abbrechen</translation>
        </message>
        <message>
            <source>Settings</source>
            <translation>Einstellungen</translation>
        </message>
        <message>
            <source>Window</source>
            <translation>Fenster</translation>
        </message>
        <message>
            <source>Taskbar</source>
            <translation>Taskleiste</translation>
        </message>
        <message>
            <source>Alert Settings</source>
            <translation>Alarmanzeige</translation>
        </message>
        <message>
            <source>Edit</source>
            <translation>Bearbeiten</translation>
        </message>
        <message>
            <source>Time of Next Alarm</source>
            <translation>Zeit des nächsten Alarms</translation>
        </message>
        <message>
            <source>Alarm In Front</source>
            <translation>Alarm im Vordergrund</translation>
        </message>
        <message>
            <source>Agressive</source>
            <translation>Aufdringlich</translation>
        </message>
        <message>
            <source>Undo</source>
            <translation>Rückgängig</translation>
        </message>
        <message>
            <source>This alarm has changes that are not saved. Save them before closing?</source>
            <translation>Dieser Alarm hat ungespeicherte Änderungen. Möchten Sie sie vor dem Schließen speichern?</translation>
        </message>
        <message>
            <source>Put back the alarm just removed: %1</source>
            <translation>Den eben entfernten Alarm wiederherstellen: %1</translation>
        </message>
    </context>
</TS>
