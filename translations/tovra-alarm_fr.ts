<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
    <context>
        <name>ClockTray</name>
        <message>
            <source>1 day %1</source>
            <translation>1 jour %1</translation>
        </message>
        <message numerus="yes">
            <source>%n days %1</source>
            <translation>
                <numerusform>%n jour %1</numerusform>
                <numerusform>%n jours %1</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>Dialogs</name>
        <message>
            <source>Warning</source>
            <translation>Avertissement</translation>
        </message>
        <message>
            <source>Error</source>
            <translation>Erreur</translation>
        </message>
        <message>
            <source>Information</source>
            <translation>Information</translation>
        </message>
        <message>
            <source>Confirm</source>
            <translation>Confirmation</translation>
        </message>
    </context>
    <context>
        <name>HeadsUp</name>
        <message>
            <source>Alarm in %1</source>
            <translation>Alarme dans %1</translation>
        </message>
        <message>
            <source>Alarm in %1: %2</source>
            <translation>Alarme dans %1 : %2</translation>
        </message>
    </context>
    <context>
        <name>HeadsUpNotice</name>
        <message>
            <source>Postpone 5 minutes</source>
            <translation>Reporter de 5 minutes</translation>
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
            <translation>plein écran</translation>
        </message>
        <message>
            <source>asleep</source>
            <translation>en veille</translation>
        </message>
        <message>
            <source>screen locked</source>
            <translation>écran verrouillé</translation>
        </message>
        <message>
            <source>do not disturb</source>
            <translation>ne pas déranger</translation>
        </message>
        <message>
            <source>in a call</source>
            <translation>en appel</translation>
        </message>
        <message>
            <source>in a meeting</source>
            <translation>en réunion</translation>
        </message>
    </context>
    <context>
        <name>Pause</name>
        <message>
            <source>30 minutes</source>
            <translation>30 minutes</translation>
        </message>
        <message>
            <source>1 hour</source>
            <translation>1 heure</translation>
        </message>
        <message>
            <source>2 hours</source>
            <translation>2 heures</translation>
        </message>
        <message>
            <source>Until tomorrow</source>
            <translation>Jusqu'à demain</translation>
        </message>
        <message>
            <source>tomorrow</source>
            <translation>demain</translation>
        </message>
        <message>
            <source>Paused until %1</source>
            <translation>En pause jusqu'à %1</translation>
        </message>
    </context>
    <context>
        <name>Reminder</name>
        <message>
            <source>Held: %1</source>
            <translation>Retenue : %1</translation>
        </message>
    </context>
    <context>
        <name>Startup</name>
        <message>
            <source>Tovra Alarm is already running with %1 (process %2), but does not answer.</source>
            <translation>Tovra Alarm est déjà lancé avec %1 (processus %2), mais ne répond pas.</translation>
        </message>
        <message>
            <source>Tovra Alarm is already running with %1, but does not answer.</source>
            <translation>Tovra Alarm est déjà lancé avec %1, mais ne répond pas.</translation>
        </message>
    </context>
    <context>
        <name>TAlarmSetting</name>
        <message>
            <source>Sunday</source>
            <translation>dimanche</translation>
        </message>
        <message>
            <source>Monday</source>
            <translation>lundi</translation>
        </message>
        <message>
            <source>Tuesday</source>
            <translation>mardi</translation>
        </message>
        <message>
            <source>Wednesday</source>
            <translation>mercredi</translation>
        </message>
        <message>
            <source>Thursday</source>
            <translation>jeudi</translation>
        </message>
        <message>
            <source>Friday</source>
            <translation>vendredi</translation>
        </message>
        <message>
            <source>Saturday</source>
            <translation>samedi</translation>
        </message>
        <message>
            <source>&lt;never&gt;</source>
            <translation>&lt;jamais&gt;</translation>
        </message>
        <message>
            <source>I had problems loading the picture %1</source>
            <translation>Impossible de charger l'image %1</translation>
        </message>
        <message numerus="yes">
            <source>From %s to %s on %s, "%s" every %n minutes</source>
            <translation>
                <numerusform>De %s à %s le %s, « %s » à %n minute d'intervalle</numerusform>
                <numerusform>De %s à %s le %s, « %s » toutes les %n minutes</numerusform>
            </translation>
        </message>
        <message>
            <source>At %s on %s</source>
            <translation>À %s le %s</translation>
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
            <translation>Reporter</translation>
        </message>
        <message numerus="yes">
            <source>%n minutes</source>
            <translation>
                <numerusform>%n minute</numerusform>
                <numerusform>%n minutes</numerusform>
            </translation>
        </message>
        <message>
            <source>It is now %1</source>
            <translation>Il est %1</translation>
        </message>
        <message numerus="yes">
            <source>Next alarm in %n minute(s)</source>
            <translation>
                <numerusform>Prochaine alarme : %n min</numerusform>
                <numerusform>Prochaine alarme : %n min</numerusform>
            </translation>
        </message>
        <message>
            <source>Auto Dismiss in %1</source>
            <translation>Fermeture automatique dans %1</translation>
        </message>
        <message>
            <source>Alarm picture</source>
            <translation>Image de l'alarme</translation>
        </message>
        <message>
            <source>The picture chosen for this alarm</source>
            <translation>L'image choisie pour cette alarme</translation>
        </message>
        <message>
            <source>Dismiss the alarm</source>
            <translation>Fermer l'alarme</translation>
        </message>
        <message>
            <source>Show the alarm again in 5, 10 or 15 minutes</source>
            <translation>Afficher l'alarme à nouveau dans 5, 10 ou 15 minutes</translation>
        </message>
        <message>
            <source>Alarm at %1</source>
            <translation>Alarme à %1</translation>
        </message>
        <message>
            <source>Alarm at %1: %2</source>
            <translation>Alarme à %1 : %2</translation>
        </message>
        <message>
            <source>The alarm closes by itself at the end of the count</source>
            <translation>L'alarme se ferme d'elle-même à la fin du compte à rebours</translation>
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
            <translation>Bannière</translation>
        </message>
        <message>
            <source>The program's name and picture</source>
            <translation>Le nom et l'image du programme</translation>
        </message>
        <message>
            <source>Maker's logo</source>
            <translation>Logo de l'éditeur</translation>
        </message>
        <message>
            <source>About this software</source>
            <translation>À propos de ce programme</translation>
        </message>
        <message>
            <source>Notes on the program, read only</source>
            <translation>Notes sur le programme, en lecture seule</translation>
        </message>
        <message>
            <source>Close the about box</source>
            <translation>Fermer la fenêtre À propos</translation>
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
            <translation>Tovra Alarm a été écrit pour vous aider à quitter l'écran à intervalles réguliers : reposer vos yeux, vous étirer, vous lever et bouger avant que les longues heures au clavier ne s'accumulent.

Il est distribué gratuitement, comme un service public, pour tous ceux à qui il est utile.

Un rappel n'est qu'une aide. Il ne remplace ni un poste de travail bien aménagé, ni une bonne posture, ni de vraies pauses, et ce n'est pas un remède complet contre la fatigue ou les blessures.

Le programme est fourni tel quel, sans garantie d'aucune sorte, expresse ou implicite. Vous l'utilisez à vos propres risques.

Si vous ressentez une douleur, un engourdissement ou une gêne persistante en travaillant, arrêtez-vous et consultez un médecin.

Les développeurs de Tovra Alarm
Example Software
developers@example.org</translation>
        </message>
    </context>
    <context>
        <name>THistory_Form</name>
        <message numerus="yes">
            <source>Last %n days</source>
            <translation>
                <numerusform>Dernier %n jour</numerusform>
                <numerusform>%n derniers jours</numerusform>
            </translation>
        </message>
        <message>
            <source>%1 taken, %2 postponed, %3 skipped</source>
            <translation>%1 prises, %2 reportées, %3 manquées</translation>
        </message>
        <message>
            <source>Taken</source>
            <translation>Prises</translation>
        </message>
        <message>
            <source>Postponed</source>
            <translation>Reportées</translation>
        </message>
        <message>
            <source>Skipped</source>
            <translation>Manquées</translation>
        </message>
        <message>
            <source>History</source>
            <translation>Historique</translation>
        </message>
        <message>
            <source>Day</source>
            <translation>Jour</translation>
        </message>
        <message>
            <source>Taken: answered OK, or due while you were away (a natural break). Postponed: put off for some minutes. Skipped: closed by its count-down with no answer.</source>
            <translation>Prises : validées par OK, ou échues pendant votre absence (une pause naturelle). Reportées : repoussées de quelques minutes. Manquées : fermées par le compte à rebours sans réponse.</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Fermer</translation>
        </message>
        <message>
            <source>The history %1 cannot be read: %2</source>
            <translation>L'historique %1 ne peut pas être lu : %2</translation>
        </message>
        <message>
            <source>One damaged line of the history was left out.</source>
            <translation>Une ligne endommagée de l'historique a été ignorée.</translation>
        </message>
        <message numerus="yes">
            <source>%n damaged lines of the history were left out.</source>
            <translation>
                <numerusform>%n ligne endommagée de l'historique a été ignorée.</numerusform>
                <numerusform>%n lignes endommagées de l'historique ont été ignorées.</numerusform>
            </translation>
        </message>
        <message>
            <source>Breaks per day</source>
            <translation>Pauses par jour</translation>
        </message>
        <message>
            <source>The last 7 days and the last 30 days</source>
            <translation>Les 7 derniers jours et les 30 derniers jours</translation>
        </message>
        <message>
            <source>Close the history</source>
            <translation>Fermer l'historique</translation>
        </message>
        <message>
            <source>%1: %2</source>
            <extracomment>The span and its counts: "Last 7 days: 25 taken, 4 postponed, 5 skipped".</extracomment>
            <translation>%1 : %2</translation>
        </message>
    </context>
    <context>
        <name>TMain_Form</name>
        <message>
            <source>No Alarm Due</source>
            <translation>Aucune alarme</translation>
        </message>
        <message>
            <source>While a window is full screen</source>
            <translation>Quand une fenêtre est en plein écran</translation>
        </message>
        <message>
            <source>While the screen is locked or asleep</source>
            <translation>Quand l'écran est verrouillé ou en veille</translation>
        </message>
        <message>
            <source>While do not disturb is on</source>
            <translation>Quand « Ne pas déranger » est activé</translation>
        </message>
        <message>
            <source>During a call</source>
            <translation>Pendant un appel</translation>
        </message>
        <message>
            <source>During calendar events</source>
            <translation>Pendant les événements du calendrier</translation>
        </message>
        <message>
            <source>ALARM! </source>
            <translation>ALARME ! </translation>
        </message>
        <message>
            <source>Alarm at %1</source>
            <translation>Alarme à %1</translation>
        </message>
        <message>
            <source>No alarm before tomorrow</source>
            <translation>Aucune alarme avant demain</translation>
        </message>
        <message>
            <source>Title</source>
            <translation>Titre</translation>
        </message>
        <message>
            <source>Current Time</source>
            <translation>Heure</translation>
        </message>
        <message>
            <source>Next Alarm</source>
            <translation>Prochaine alarme</translation>
        </message>
        <message>
            <source>Time Remaining</source>
            <translation>Temps restant</translation>
        </message>
        <message>
            <source>&amp;Settings</source>
            <translation>Para&amp;mètres</translation>
        </message>
        <message>
            <source>&amp;Minimize</source>
            <translation>Réd&amp;uire</translation>
        </message>
        <message>
            <source>&amp;Reset Alarm</source>
            <translation>&amp;Réinitialiser l'alarme</translation>
        </message>
        <message>
            <source>&amp;About</source>
            <translation>À &amp;propos</translation>
        </message>
        <message>
            <source>E&amp;xit</source>
            <translation>&amp;Quitter</translation>
        </message>
        <message>
            <source>&amp;History</source>
            <translation>&amp;Historique</translation>
        </message>
        <message>
            <source>Start at login</source>
            <translation>Lancer à l'ouverture de session</translation>
        </message>
        <message>
            <source>Natural breaks</source>
            <translation>Pauses naturelles</translation>
        </message>
        <message>
            <source>Sound with alarms</source>
            <translation>Son avec les alarmes</translation>
        </message>
        <message>
            <source>Pause reminders</source>
            <translation>Suspendre les rappels</translation>
        </message>
        <message>
            <source>Resume</source>
            <translation>Reprendre</translation>
        </message>
        <message>
            <source>Hold alarms</source>
            <translation>Retenir les alarmes</translation>
        </message>
        <message>
            <source>Show the held alarm</source>
            <translation>Afficher l'alarme retenue</translation>
        </message>
        <message>
            <source>Setup</source>
            <translation>Régl.</translation>
        </message>
        <message>
            <source>Change Alarm settings and application options</source>
            <translation>Modifier les alarmes et les options du programme</translation>
        </message>
        <message>
            <source>Reset</source>
            <translation>RAZ</translation>
        </message>
        <message>
            <source>Reset next alarm</source>
            <translation>Réinitialiser la prochaine alarme</translation>
        </message>
        <message>
            <source>About</source>
            <translation>Info</translation>
        </message>
        <message>
            <source>About this software</source>
            <translation>À propos de ce programme</translation>
        </message>
        <message>
            <source>The preferences file %s cannot be read: %s.

Tovra Alarm goes on with its default settings and leaves that file as it is.</source>
            <translation>Le fichier de préférences %s ne peut pas être lu : %s.

Tovra Alarm continue avec ses réglages par défaut et laisse ce fichier tel quel.</translation>
        </message>
        <message>
            <source>Paused until</source>
            <translation>En pause</translation>
        </message>
        <message>
            <source>Held</source>
            <translation>Retenue</translation>
        </message>
        <message>
            <source> (not on this desktop)</source>
            <translation> (pas sur ce bureau)</translation>
        </message>
        <message>
            <source>Calendar files</source>
            <translation>Fichiers de calendrier</translation>
        </message>
        <message>
            <source>iCalendar files (*.ics);;All files (*)</source>
            <translation>Fichiers iCalendar (*.ics);;Tous les fichiers (*)</translation>
        </message>
        <message numerus="yes">
            <source>Heads-up %n seconds before</source>
            <translation>
                <numerusform>Prévenir %n seconde avant</numerusform>
                <numerusform>Prévenir %n secondes avant</numerusform>
            </translation>
        </message>
        <message>
            <source>Natural breaks (no idle time on this desktop)</source>
            <translation>Pauses naturelles (pas de temps d'inactivité sur ce bureau)</translation>
        </message>
        <message>
            <source>Off</source>
            <translation>Désactivées</translation>
        </message>
        <message>
            <source>After 1 minute idle</source>
            <translation>Après 1 minute d'inactivité</translation>
        </message>
        <message numerus="yes">
            <source>After %n minutes idle</source>
            <translation>
                <numerusform>Après %n minute d'inactivité</numerusform>
                <numerusform>Après %n minutes d'inactivité</numerusform>
            </translation>
        </message>
        <message>
            <source>Start at login could not be changed: %1</source>
            <translation>« Lancer à l'ouverture de session » n'a pas pu être modifié : %1</translation>
        </message>
        <message>
            <source>Tovra Alarm menu</source>
            <translation>Menu de Tovra Alarm</translation>
        </message>
        <message>
            <source>Tovra Alarm</source>
            <translation>Tovra Alarm</translation>
        </message>
        <message>
            <source>dddd d mmmm", "</source>
            <extracomment>A date pattern for the next alarm's day in the clock window's tooltip; its time of day follows it directly. Letters: dddd the day's name (ddd short), d the day of the month (dd with a leading zero), mmmm the month's name (mmm short), yyyy the year. Text in double quotes is written as it stands.</extracomment>
            <translation>dddd d mmmm", "</translation>
        </message>
        <message>
            <source>%1: %2</source>
            <extracomment>A heading and its value in a tooltip or a summary line: "Next Alarm: 8:00am".</extracomment>
            <translation>%1 : %2</translation>
        </message>
    </context>
    <context>
        <name>TSettings</name>
        <message>
            <source>No Alarm Set</source>
            <translation>Aucune alarme</translation>
        </message>
        <message>
            <source>Application Name</source>
            <translation>Nom du programme</translation>
        </message>
        <message>
            <source>Current Time</source>
            <translation>Heure actuelle</translation>
        </message>
        <message>
            <source>Time of next alarm</source>
            <translation>Prochaine alarme</translation>
        </message>
        <message>
            <source>Time til next alarm</source>
            <translation>Temps restant</translation>
        </message>
        <message>
            <source>Tovra Alarm Settings</source>
            <translation>Paramètres de Tovra Alarm</translation>
        </message>
        <message>
            <source>Bitmap Files|*.bmp</source>
            <translation>Fichiers bitmap|*.bmp</translation>
        </message>
        <message>
            <source>Alarms</source>
            <translation>Alarmes</translation>
        </message>
        <message>
            <source>Add</source>
            <translation>Ajouter</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Supprimer</translation>
        </message>
        <message>
            <source>Test</source>
            <translation>Tester</translation>
        </message>
        <message>
            <source>Alarm Detail</source>
            <translation>Détail de l'alarme</translation>
        </message>
        <message>
            <source>Alarm Image</source>
            <translation>Image de l'alarme</translation>
        </message>
        <message>
            <source>Timing</source>
            <translation>Horaire</translation>
        </message>
        <message>
            <source>Start</source>
            <translation>Début</translation>
        </message>
        <message>
            <source>Time to Start Alarm signals</source>
            <translation>Heure de début des alarmes</translation>
        </message>
        <message>
            <source>Repeating</source>
            <translation>Répéter</translation>
        </message>
        <message>
            <source>End Time</source>
            <translation>Fin</translation>
        </message>
        <message>
            <source>Repeat</source>
            <translation>Tous les</translation>
        </message>
        <message>
            <source>Time to end Alarm signals</source>
            <translation>Heure de fin des alarmes</translation>
        </message>
        <message>
            <source>Minutes between alarms</source>
            <translation>Minutes entre deux alarmes</translation>
        </message>
        <message>
            <source>min</source>
            <translation>min</translation>
        </message>
        <message>
            <source>Message</source>
            <translation>Message</translation>
        </message>
        <message>
            <source>Alarm Message</source>
            <translation>Message de l'alarme</translation>
        </message>
        <message>
            <source>A message holds at most 1023 characters.</source>
            <translation>Un message compte au plus 1023 caractères.</translation>
        </message>
        <message>
            <source>Auto Dismiss</source>
            <translation>Fermer seule</translation>
        </message>
        <message>
            <source>Should this Alarm automatically dismiss itself?</source>
            <translation>Cette alarme doit-elle se fermer d'elle-même ?</translation>
        </message>
        <message>
            <source>How many seconds before Alarm is dismissed?</source>
            <translation>Au bout de combien de secondes l'alarme se ferme-t-elle ?</translation>
        </message>
        <message>
            <source>s</source>
            <translation>s</translation>
        </message>
        <message>
            <source>Monday</source>
            <translation>Lundi</translation>
        </message>
        <message>
            <source>Tuesday</source>
            <translation>Mardi</translation>
        </message>
        <message>
            <source>Wednesday</source>
            <translation>Mercredi</translation>
        </message>
        <message>
            <source>Thursday</source>
            <translation>Jeudi</translation>
        </message>
        <message>
            <source>Friday</source>
            <translation>Vendredi</translation>
        </message>
        <message>
            <source>Saturday</source>
            <translation>Samedi</translation>
        </message>
        <message>
            <source>Sunday</source>
            <translation>Dimanche</translation>
        </message>
        <message>
            <source>Choose ...</source>
            <translation>Choisir…</translation>
        </message>
        <message>
            <source>Revert</source>
            <translation>Rétablir</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>Enregistrer</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>Settings</source>
            <translation>Réglages</translation>
        </message>
        <message>
            <source>Window</source>
            <translation>Fenêtre</translation>
        </message>
        <message>
            <source>Taskbar</source>
            <translation>Barre des tâches</translation>
        </message>
        <message>
            <source>Alert Settings</source>
            <translation>Affichage</translation>
        </message>
        <message>
            <source>Edit</source>
            <translation>Modifier</translation>
        </message>
        <message>
            <source>Time of Next Alarm</source>
            <translation>Heure de la prochaine alarme</translation>
        </message>
        <message>
            <source>Alarm In Front</source>
            <translation>Alarme au premier plan</translation>
        </message>
        <message>
            <source>Agressive</source>
            <translation>Insistante</translation>
        </message>
        <message>
            <source>Undo</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>This alarm has changes that are not saved. Save them before closing?</source>
            <translation>Cette alarme a des modifications non enregistrées. Voulez-vous les enregistrer avant de fermer ?</translation>
        </message>
        <message>
            <source>Put back the alarm just removed: %1</source>
            <translation>Rétablir l'alarme qui vient d'être supprimée : %1</translation>
        </message>
        <message>
            <source>Each alarm with a tick box: ticked, the alarm is on; unticked, it is off</source>
            <translation>Chaque alarme avec une case : cochée, l'alarme est active ; décochée, elle est inactive</translation>
        </message>
        <message>
            <source>Tick to turn this alarm on, untick to turn it off</source>
            <translation>Cochez pour activer cette alarme, décochez pour la désactiver</translation>
        </message>
        <message>
            <source>Add a new alarm and edit it</source>
            <translation>Ajouter une nouvelle alarme et la modifier</translation>
        </message>
        <message>
            <source>Edit the selected alarm</source>
            <translation>Modifier l'alarme sélectionnée</translation>
        </message>
        <message>
            <source>Remove the selected alarm; Undo brings it back for a while</source>
            <translation>Supprimer l'alarme sélectionnée ; « Annuler » la rétablit pendant un moment</translation>
        </message>
        <message>
            <source>Show the selected alarm's window now</source>
            <translation>Afficher maintenant la fenêtre de l'alarme sélectionnée</translation>
        </message>
        <message>
            <source>Bring back the alarm just removed</source>
            <translation>Rétablir l'alarme qui vient d'être supprimée</translation>
        </message>
        <message>
            <source>What the taskbar entry shows</source>
            <translation>Ce qu'affiche l'entrée de la barre des tâches</translation>
        </message>
        <message>
            <source>What the clock window shows</source>
            <translation>Ce qu'affiche la fenêtre de l'horloge</translation>
        </message>
        <message>
            <source>Bring the program to the front when an alarm fires</source>
            <translation>Mettre le programme au premier plan quand une alarme se déclenche</translation>
        </message>
        <message>
            <source>The alarm window makes itself the window in front, with the keyboard</source>
            <translation>La fenêtre d'alarme passe au premier plan et prend le clavier</translation>
        </message>
        <message>
            <source>The time of the next alarm</source>
            <translation>L'heure de la prochaine alarme</translation>
        </message>
        <message>
            <source>Start time</source>
            <translation>Heure de début</translation>
        </message>
        <message>
            <source>The alarm comes again at every interval until the end time</source>
            <translation>L'alarme revient à chaque intervalle jusqu'à l'heure de fin</translation>
        </message>
        <message>
            <source>Repeat every</source>
            <translation>Répéter tous les</translation>
        </message>
        <message>
            <source>Minutes between alarms, in minutes</source>
            <translation>Intervalle entre deux alarmes, en minutes</translation>
        </message>
        <message>
            <source>The alarm comes on this day of the week</source>
            <translation>L'alarme se déclenche ce jour de la semaine</translation>
        </message>
        <message>
            <source>Auto Dismiss after</source>
            <translation>Fermer seule après</translation>
        </message>
        <message>
            <source>How many seconds before Alarm is dismissed, in seconds</source>
            <translation>Délai avant que l'alarme se ferme, en secondes</translation>
        </message>
        <message>
            <source>Picture file</source>
            <translation>Fichier de l'image</translation>
        </message>
        <message>
            <source>The bitmap file the alarm window shows</source>
            <translation>Le fichier bitmap qu'affiche la fenêtre d'alarme</translation>
        </message>
        <message>
            <source>Choose picture</source>
            <translation>Choisir une image</translation>
        </message>
        <message>
            <source>Choose the alarm's bitmap file</source>
            <translation>Choisir le fichier bitmap de l'alarme</translation>
        </message>
        <message>
            <source>Picture preview</source>
            <translation>Aperçu de l'image</translation>
        </message>
        <message>
            <source>The alarm's picture as the alarm window shows it</source>
            <translation>L'image de l'alarme telle que la montre la fenêtre d'alarme</translation>
        </message>
        <message>
            <source>Store the changes to this alarm</source>
            <translation>Enregistrer les modifications de cette alarme</translation>
        </message>
        <message>
            <source>Put back the alarm's saved values</source>
            <translation>Rétablir les valeurs enregistrées de l'alarme</translation>
        </message>
        <message>
            <source>Leave the editor without storing the changes</source>
            <translation>Quitter l'éditeur sans enregistrer les modifications</translation>
        </message>
        <message>
            <source>h:nnam/pm" on "dd mmm</source>
            <extracomment>A date pattern for an alarm's next time under the list. Letters: h the hour (hh with a leading zero; without am/pm the hour runs 0-23), nn the minutes, am/pm the morning or afternoon mark, d the day of the month (dd with a leading zero), mmm the month's short name (mmmm its full name), ddd the day's short name (dddd its full name). Text in double quotes is written as it stands.</extracomment>
            <translation>h:nnam/pm" le "d mmm</translation>
        </message>
        <message>
            <source>Time to stretch</source>
            <extracomment>The message of the alarm made at the first start.</extracomment>
            <translation>C'est l'heure de s'étirer</translation>
        </message>
    </context>
</TS>
