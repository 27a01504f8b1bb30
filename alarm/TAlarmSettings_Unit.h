// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Bitmap.h"
#include "platform/Classes.h"
#include "platform/DateTime.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TKVIniFormSource;

namespace vcl
{
class TCheckListModel;
}

/** Week-day set: bit 0 Sunday .. bit 6 Saturday. */
using TDaySet = std::uint8_t;
constexpr TDaySet MondayToFriday = 0x3E;

extern const std::array<QString, 7> DayNames;

/** One alarm: when it may fire, on which days, what it shows, and its next occurrence. */
class TAlarmSetting final : public vcl::TObject
{
public:
    TAlarmSetting();
    ~TAlarmSetting() override;

    vcl::TDateTime FStartTime = 0;
    vcl::TDateTime FEndTime = 0;
    int FInterval = 0;
    vcl::TDateTime FNextTime = 0;
    QString FMessage;
    int FDismissSeconds = 0;
    std::unique_ptr<vcl::TBitmap> FPicture;
    QString FPictureFile;
    bool FAutoDismiss = false;
    bool FRepeating = false;
    TDaySet FDays = MondayToFriday;

    void SetStartTime(vcl::TDateTime value);
    void SetEndTime(vcl::TDateTime value);
    void SetInterval(int value);
    void SetDays(TDaySet value);
    void SetAutoDismiss(bool value);
    /** Loads the picture; one that cannot be loaded is cleared, its path kept, and a warning box
     *  says so unless `warn` is false (nobody left to read it). */
    void SetPictureFile(const QString& path, bool warn = true);

    QString Describe() const;

    void Recalculate();
    /** Recalculate as of `now`, for callers that read the clock once for many alarms. */
    void Recalculate(vcl::TDateTime now);
    void Reset();
    bool IsDue() const;

    void LoadFromIni(TKVIniFormSource* source, const QString& section);
    void SaveToIni(TKVIniFormSource* source, const QString& section) const;

private:
    /** Computes FNextTime from the present moment; `keepPending` lets an occurrence within one
     *  interval from now stand. */
    void ComputeNextTime(bool keepPending, std::int64_t nowMs);
};

/** A picture path as typed into a field of several lines: line breaks are no part of a file name,
 *  so they are dropped and the path is one line again. */
QString PicturePathFromText(const QString& text);

/** What the current-alarm scan needs of the alarm list. */
struct AlarmListView
{
    std::function<int()> count;
    std::function<bool(int)> checked;
    std::function<TAlarmSetting*(int)> record;
};

/** Moves on every enabled alarm whose occurrence has passed and returns the enabled alarm with the
 *  earliest next occurrence (the first of equals in list order), or null. Reads the clock once. */
TAlarmSetting* UpdateCurrentAlarm(const AlarmListView& list);
/** The same scan over the alarm list itself, as the program runs it: each entry's record is a
 *  TAlarmSetting. */
TAlarmSetting* UpdateCurrentAlarm(const vcl::TCheckListModel& list);
