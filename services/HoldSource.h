// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/** The kinds of moment in which an alarm waits rather than fire, in the order their reasons are
 *  shown. */
enum class HoldKind
{
    FullScreen,
    Locked,
    DoNotDisturb,
    Calls,
    Calendar,
};
inline constexpr int HoldKindCount = 5;

/** Tells while the user should not be interrupted, by the desktop's own events where it sends
 *  them. A source stopped costs nothing: no connection, no timer, no file watched.
 *
 *  onChanged is called from the event loop, never from inside watch(). */
class HoldSource
{
public:
    virtual ~HoldSource();

    /** Starts following (`on`) or stops; `paths` are what a source that reads files reads. A source
     *  stopped holds nothing. */
    virtual void watch(bool on, const QStringList& paths = {}) = 0;
    /** While a hold stands, why, in words that follow "Held: " ("in a call"); empty otherwise. */
    virtual QString reason() const = 0;
    /** False once it is known that this source can tell nothing here (no D-Bus, no X11). */
    virtual bool available() const { return true; }

    /** reason() may have changed. */
    std::function<void()> onChanged;

protected:
    /** Sets one of the source's own flags, and says so when that changed the reason. */
    void setFlag(bool& flag, bool value)
    {
        const QString before = reason();
        flag = value;
        if (reason() != before && onChanged)
            onChanged();
    }
};

/** Where a kind of hold cannot be told: holds nothing. */
class NullHoldSource final : public HoldSource
{
public:
    void watch(bool, const QStringList&) override {}
    QString reason() const override { return {}; }
    bool available() const override { return false; }
};
