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
            <translation>gesperrt</translation>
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
        <message>
            <source>Alarm picture</source>
            <translation>Alarmbild</translation>
        </message>
        <message>
            <source>The picture chosen for this alarm</source>
            <translation>Das für diesen Alarm gewählte Bild</translation>
        </message>
        <message>
            <source>Dismiss the alarm</source>
            <translation>Den Alarm schließen</translation>
        </message>
        <message>
            <source>Show the alarm again in 5, 10 or 15 minutes</source>
            <translation>Den Alarm in 5, 10 oder 15 Minuten erneut zeigen</translation>
        </message>
        <message>
            <source>Alarm at %1</source>
            <translation>Alarm um %1</translation>
        </message>
        <message>
            <source>Alarm at %1: %2</source>
            <translation>Alarm um %1: %2</translation>
        </message>
        <message>
            <source>The alarm closes by itself at the end of the count</source>
            <translation>Der Alarm schließt sich am Ende des Countdowns von selbst</translation>
        </message>
    </context>
    <context>
        <name>TFR_About</name>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Banner</source>
            <translation>Banner</translation>
        </message>
        <message>
            <source>The program's name and picture</source>
            <translation>Name und Bild des Programms</translation>
        </message>
        <message>
            <source>Maker's logo</source>
            <translation>Logo des Herstellers</translation>
        </message>
        <message>
            <source>About this software</source>
            <translation>Über dieses Programm</translation>
        </message>
        <message>
            <source>Notes on the program, read only</source>
            <translation>Hinweise zum Programm, nur lesbar</translation>
        </message>
        <message>
            <source>Close the about box</source>
            <translation>Das Info-Fenster schließen</translation>
        </message>
        <message>
            <source>Tovra Alarm was written to help its user step away from the screen at regular times: to rest the eyes, stretch, stand up and move before long hours at the keyboard add up.

It is released free of charge, as a public service, for anyone who finds it useful.

A reminder is only an aid. It does not replace a well arranged workplace, a good posture and real breaks, and it is not a complete remedy for strain or injury.

The program is provided as it is, without any warranty of any kind, express or implied. You use it at your own risk.

If you feel pain, numbness or lasting discomfort while you work, stop and see a doctor.

The Tovra Alarm developers
Example Software
developers@example.org</source>
            <extracomment>The about box's text, in paragraphs; the last three lines are the signature.</extracomment>
            <translation>Tovra Alarm wurde geschrieben, um Ihnen zu helfen, in regelmäßigen Abständen vom Bildschirm wegzugehen: die Augen auszuruhen, sich zu strecken, aufzustehen und sich zu bewegen, bevor sich lange Stunden an der Tastatur summieren.

Es wird kostenlos veröffentlicht, als Dienst an der Allgemeinheit, für alle, denen es nützt.

Eine Erinnerung ist nur eine Hilfe. Sie ersetzt keinen gut eingerichteten Arbeitsplatz, keine gute Haltung und keine echten Pausen, und sie ist kein vollständiges Mittel gegen Überlastung oder Verletzungen.

Das Programm wird so bereitgestellt, wie es ist, ohne jede ausdrückliche oder stillschweigende Gewährleistung. Sie benutzen es auf eigene Gefahr.

Wenn Sie bei der Arbeit Schmerzen, Taubheitsgefühle oder anhaltende Beschwerden spüren, hören Sie auf und gehen Sie zu einem Arzt.

Die Entwickler von Tovra Alarm
Example Software
developers@example.org</translation>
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
        <message>
            <source>Breaks per day</source>
            <translation>Pausen pro Tag</translation>
        </message>
        <message>
            <source>The last 7 days and the last 30 days</source>
            <translation>Die letzten 7 Tage und die letzten 30 Tage</translation>
        </message>
        <message>
            <source>Close the history</source>
            <translation>Den Verlauf schließen</translation>
        </message>
        <message>
            <source>%1: %2</source>
            <extracomment>The span and its counts: "Last 7 days: 25 taken, 4 postponed, 5 skipped".</extracomment>
            <translation>%1: %2</translation>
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
        <message>
            <source>Tovra Alarm menu</source>
            <translation>Tovra-Alarm-Menü</translation>
        </message>
        <message>
            <source>Tovra Alarm</source>
            <translation>Tovra Alarm</translation>
        </message>
        <message>
            <source>dddd d mmmm", "</source>
            <extracomment>A date pattern for the next alarm's day in the clock window's tooltip; its time of day follows it directly. Letters: dddd the day's name (ddd short), d the day of the month (dd with a leading zero), mmmm the month's name (mmm short), yyyy the year. Text in double quotes is written as it stands.</extracomment>
            <translation>dddd", "d". "mmmm", "</translation>
        </message>
        <message>
            <source>%1: %2</source>
            <extracomment>A heading and its value in a tooltip or a summary line: "Next Alarm: 8:00am".</extracomment>
            <translation>%1: %2</translation>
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
        <message>
            <source>Each alarm with a tick box: ticked, the alarm is on; unticked, it is off</source>
            <translation>Jeder Alarm mit einem Kästchen: angekreuzt ist der Alarm an, sonst aus</translation>
        </message>
        <message>
            <source>Tick to turn this alarm on, untick to turn it off</source>
            <translation>Ankreuzen schaltet diesen Alarm ein, das Kreuz entfernen schaltet ihn aus</translation>
        </message>
        <message>
            <source>Add a new alarm and edit it</source>
            <translation>Einen neuen Alarm anlegen und bearbeiten</translation>
        </message>
        <message>
            <source>Edit the selected alarm</source>
            <translation>Den gewählten Alarm bearbeiten</translation>
        </message>
        <message>
            <source>Remove the selected alarm; Undo brings it back for a while</source>
            <translation>Den gewählten Alarm entfernen; „Rückgängig“ holt ihn eine Zeit lang zurück</translation>
        </message>
        <message>
            <source>Show the selected alarm's window now</source>
            <translation>Das Fenster des gewählten Alarms jetzt zeigen</translation>
        </message>
        <message>
            <source>Bring back the alarm just removed</source>
            <translation>Den eben entfernten Alarm wiederherstellen</translation>
        </message>
        <message>
            <source>What the taskbar entry shows</source>
            <translation>Was der Eintrag in der Taskleiste zeigt</translation>
        </message>
        <message>
            <source>What the clock window shows</source>
            <translation>Was das Uhrfenster zeigt</translation>
        </message>
        <message>
            <source>Bring the program to the front when an alarm fires</source>
            <translation>Das Programm bei einem Alarm in den Vordergrund holen</translation>
        </message>
        <message>
            <source>The alarm window makes itself the window in front, with the keyboard</source>
            <translation>Das Alarmfenster stellt sich mit der Tastatur in den Vordergrund</translation>
        </message>
        <message>
            <source>The time of the next alarm</source>
            <translation>Die Zeit des nächsten Alarms</translation>
        </message>
        <message>
            <source>Start time</source>
            <translation>Beginn</translation>
        </message>
        <message>
            <source>The alarm comes again at every interval until the end time</source>
            <translation>Der Alarm kommt in jedem Abstand wieder, bis das Ende erreicht ist</translation>
        </message>
        <message>
            <source>Repeat every</source>
            <translation>Wiederholen alle</translation>
        </message>
        <message>
            <source>Minutes between alarms, in minutes</source>
            <translation>Abstand zwischen den Alarmen, in Minuten</translation>
        </message>
        <message>
            <source>The alarm comes on this day of the week</source>
            <translation>Der Alarm kommt an diesem Wochentag</translation>
        </message>
        <message>
            <source>Auto Dismiss after</source>
            <translation>Automatisch schließen nach</translation>
        </message>
        <message>
            <source>How many seconds before Alarm is dismissed, in seconds</source>
            <translation>Zeit, bis sich der Alarm schließt, in Sekunden</translation>
        </message>
        <message>
            <source>Picture file</source>
            <translation>Bilddatei</translation>
        </message>
        <message>
            <source>The bitmap file the alarm window shows</source>
            <translation>Die Bitmap-Datei, die das Alarmfenster zeigt</translation>
        </message>
        <message>
            <source>Choose picture</source>
            <translation>Bild auswählen</translation>
        </message>
        <message>
            <source>Choose the alarm's bitmap file</source>
            <translation>Die Bitmap-Datei des Alarms auswählen</translation>
        </message>
        <message>
            <source>Picture preview</source>
            <translation>Bildvorschau</translation>
        </message>
        <message>
            <source>The alarm's picture as the alarm window shows it</source>
            <translation>Das Bild des Alarms, wie es das Alarmfenster zeigt</translation>
        </message>
        <message>
            <source>Store the changes to this alarm</source>
            <translation>Die Änderungen an diesem Alarm speichern</translation>
        </message>
        <message>
            <source>Put back the alarm's saved values</source>
            <translation>Die gespeicherten Werte des Alarms wiederherstellen</translation>
        </message>
        <message>
            <source>Leave the editor without storing the changes</source>
            <translation>Den Editor verlassen, ohne die Änderungen zu speichern</translation>
        </message>
        <message>
            <source>h:nnam/pm" on "dd mmm</source>
            <extracomment>A date pattern for an alarm's next time under the list. Letters: h the hour (hh with a leading zero; without am/pm the hour runs 0-23), nn the minutes, am/pm the morning or afternoon mark, d the day of the month (dd with a leading zero), mmm the month's short name (mmmm its full name), ddd the day's short name (dddd its full name). Text in double quotes is written as it stands.</extracomment>
            <translation>d. mmm", "h:nnam/pm</translation>
        </message>
        <message>
            <source>Time to stretch</source>
            <extracomment>The message of the alarm made at the first start.</extracomment>
            <translation>Zeit zum Strecken</translation>
        </message>
    </context>
</TS>
