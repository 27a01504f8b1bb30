// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/** Whether the program starts when the user logs in. */
class Autostart
{
public:
    virtual ~Autostart() = default;

    virtual bool enabled() const = 0;
    /** Makes the program start at login, or not. False, with the reason in `error`, when the change
     *  could not be made. */
    virtual bool setEnabled(bool on, QString* error = nullptr) = 0;
};

/** The XDG autostart entry, $XDG_CONFIG_HOME/autostart/tovra-alarm.desktop: a copy of the installed
 *  desktop entry, or, for a program that is not installed, an entry that starts this program. Either
 *  starts it in the folder this run was started in, where its relative picture paths are found, and
 *  with the preferences file this run was given. */
class XdgAutostart final : public Autostart
{
public:
    /** `program`: what a made entry starts, empty for this running program; `folder`: where the
     *  entry starts it, empty for the current folder; `preferencesFile`: the file given with
     *  --config, passed on the same way, empty for the usual one. */
    explicit XdgAutostart(QString program = QString(), QString folder = QString(),
                          QString preferencesFile = QString());

    /** Enabled while the entry exists and does not say Hidden=true (which desktops' own startup
     *  settings write to turn an entry off). */
    bool enabled() const override;
    bool setEnabled(bool on, QString* error = nullptr) override;

    /** Where the entry is, by the XDG config folder as it is now. */
    static QString entryPath();

private:
    QString entryText() const;

    QString m_program;
    QString m_folder;
    QString m_preferencesFile;
};

/** `argument` as one argument of a desktop entry's Exec line, quoted where it must be, with its
 *  percent signs doubled, before the escapes of a string value. */
QString DesktopExecArgument(const QString& argument);
/** `text` escaped as a desktop entry's string value. */
QString DesktopStringValue(const QString& text);
