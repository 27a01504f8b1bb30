// SPDX-License-Identifier: MIT
#include "TAlarmSettings_Unit.h"

#include "persist/KVIniCore.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <typeinfo>

using vcl::TDateTime;

const std::array<QString, 7> DayNames = {
    QStringLiteral(QT_TRANSLATE_NOOP("TAlarmSetting", "Sunday")),   QStringLiteral(QT_TRANSLATE_NOOP("TAlarmSetting", "Monday")), QStringLiteral(QT_TRANSLATE_NOOP("TAlarmSetting", "Tuesday")),  QStringLiteral(QT_TRANSLATE_NOOP("TAlarmSetting", "Wednesday")),
    QStringLiteral(QT_TRANSLATE_NOOP("TAlarmSetting", "Thursday")), QStringLiteral(QT_TRANSLATE_NOOP("TAlarmSetting", "Friday")), QStringLiteral(QT_TRANSLATE_NOOP("TAlarmSetting", "Saturday")),
};

namespace
{
QString dayName(int bit)
{
    return QCoreApplication::translate("TAlarmSetting", DayNames[bit].toUtf8().constData());
}

// The schedule works in whole milliseconds: with doubles, "now equals the occurrence" or "the
// candidate equals the end of the window" would depend on rounding.
constexpr std::int64_t MsPerDay = vcl::MSecsPerDay;
constexpr std::int64_t MsPerMinute = 60'000;
constexpr int MaxInterval = 600;

std::int64_t toMs(TDateTime value)
{
    return vcl::WholeMs(value);
}

TDateTime fromMs(std::int64_t ms)
{
    return static_cast<double>(ms) / static_cast<double>(MsPerDay);
}

std::int64_t dayOf(std::int64_t ms)
{
    std::int64_t day = ms / MsPerDay;
    if (ms % MsPerDay < 0)
        --day;
    return day;
}

QString dayList(TDaySet days)
{
    const int count = std::popcount(static_cast<unsigned>(days & 0x7F));
    if (count == 0)
        return QCoreApplication::translate("TAlarmSetting", "<never>");
    QString text;
    for (int bit = 0; bit < 7; ++bit) {
        if (!(days & (1u << bit)))
            continue;
        if (count <= 2) {
            if (!text.isEmpty())
                text += QStringLiteral(", ");
            text += dayName(bit);
        } else if (count <= 4) {
            if (!text.isEmpty())
                text += QStringLiteral(", ");
            text += dayName(bit).left(3);
        } else {
            text += dayName(bit).left(1);
        }
    }
    return text;
}

} // namespace

TAlarmSetting::TAlarmSetting()
    : FPicture(std::make_unique<vcl::TBitmap>())
{
}

TAlarmSetting::~TAlarmSetting() = default;

void TAlarmSetting::SetStartTime(TDateTime value)
{
    FStartTime = value;
    Recalculate();
}

void TAlarmSetting::SetEndTime(TDateTime value)
{
    FEndTime = value;
    Recalculate();
}

void TAlarmSetting::SetInterval(int value)
{
    FInterval = std::clamp(value, 1, MaxInterval);
    Recalculate();
}

void TAlarmSetting::SetDays(TDaySet value)
{
    FDays = value;
    Recalculate();
}

void TAlarmSetting::SetAutoDismiss(bool value)
{
    if (FAutoDismiss != value)
        FAutoDismiss = value;
}

void TAlarmSetting::SetPictureFile(const QString& path, bool warn)
{
    if (path == FPictureFile)
        return;
    FPictureFile = path;
    try {
        FPicture->LoadFromFile(path);
    } catch (const std::exception&) {
        // Cleared before the box opens: clock ticks run while it is shown, and the alarm window must
        // not show the picture of another file under this path.
        FPicture->Clear();
        if (warn)
            vcl::MessageDlg(QCoreApplication::translate("TAlarmSetting", "I had problems loading the picture %1").arg(path),
                            vcl::TMsgDlgType::mtWarning);
    }
}

QString TAlarmSetting::Describe() const
{
    const QString timePattern = QStringLiteral("h:nnam/pm");
    if (FRepeating)
        return vcl::Format(QCoreApplication::translate("TAlarmSetting", "From %s to %s on %s, \"%s\" every %n minutes",
                                                       nullptr, FInterval),
                           {vcl::FormatDateTime(timePattern, FStartTime), vcl::FormatDateTime(timePattern, FEndTime),
                            dayList(FDays), FMessage});
    return vcl::Format(QCoreApplication::translate("TAlarmSetting", "At %s on %s"), {vcl::FormatDateTime(timePattern, FNextTime),
                                                      vcl::FormatDateTime(QStringLiteral("dd mmm yyyy"), FNextTime)});
}

void TAlarmSetting::Recalculate()
{
    // One reading of the clock, so that the date and the time of day belong to the same moment.
    Recalculate(vcl::Now());
}

void TAlarmSetting::Recalculate(TDateTime now)
{
    ComputeNextTime(true, toMs(now));
}

void TAlarmSetting::Reset()
{
    // Restarting from "today 00:00" would count as pending at the very stroke of midnight and fire
    // at once, outside the window; the restart is computed afresh at every moment instead.
    ComputeNextTime(false, toMs(vcl::Now()));
}

void TAlarmSetting::ComputeNextTime(bool keepPending, std::int64_t now)
{
    const std::int64_t today = dayOf(now) * MsPerDay;
    const std::int64_t timeOfDay = now - today;
    const std::int64_t start = toMs(FStartTime);
    const std::int64_t end = toMs(FEndTime);

    std::int64_t candidate = 0;
    if (FRepeating) {
        // The setter keeps the interval in 1..600; a value assigned around it gets the nearest valid one.
        const std::int64_t interval = std::clamp(FInterval, 0, MaxInterval) * MsPerMinute;
        const std::int64_t next = toMs(FNextTime);
        if (keepPending && now <= next && next <= now + interval)
            return;
        candidate = timeOfDay + interval;
        if (end >= start) {
            if (candidate > end)
                candidate = start + MsPerDay;
            else if (candidate < start)
                candidate = start;
        } else if (candidate > end && candidate < start) {
            candidate = start;
        }
    } else {
        candidate = timeOfDay > start ? start + MsPerDay : start;
    }

    std::int64_t next = today + candidate;
    for (int tries = 0; tries < 7; ++tries) {
        const int weekDay = vcl::DayOfWeek(static_cast<double>(dayOf(next)));
        if (FDays & (1u << (weekDay - 1)))
            break;
        next += MsPerDay;
    }
    FNextTime = fromMs(next);
}

bool TAlarmSetting::IsDue() const
{
    return toMs(vcl::Now()) > toMs(FNextTime);
}

namespace
{
/** A stored hour or minute outside the clock (a hand-edited file) is taken as the nearest valid one,
 *  so the alarm still loads and the rest of the file with it. */
vcl::TDateTime storedTime(TKVIniFormSource* source, const QString& section, const QString& hourKey,
                          const QString& minuteKey, int defaultHour)
{
    const int hour = std::clamp(source->ReadInteger(section, hourKey, defaultHour), 0, 23);
    const int minute = std::clamp(source->ReadInteger(section, minuteKey, 0), 0, 59);
    return vcl::EncodeTime(hour, minute, 0, 0);
}

struct DayKey
{
    const char* key;
    int bit;
};
// Monday first and Sunday last, as the file lists them.
constexpr DayKey kDayKeys[] = {{"OnMonday", 1},   {"OnTuesday", 2},  {"OnWednesday", 3}, {"OnThursday", 4},
                               {"OnFriday", 5},   {"OnSaturday", 6}, {"OnSunday", 0}};

void decodeHourMinute(vcl::TDateTime time, int& hour, int& minute)
{
    int sec = 0;
    int msec = 0;
    vcl::DecodeTime(time, hour, minute, sec, msec);
}
} // namespace

QString PicturePathFromText(const QString& text)
{
    QString path = text;
    path.remove(u'\r');
    path.remove(u'\n');
    return path;
}

void TAlarmSetting::LoadFromIni(TKVIniFormSource* source, const QString& section)
{
    SetStartTime(storedTime(source, section, QStringLiteral("StartHour"), QStringLiteral("StartMinute"), 8));
    SetEndTime(storedTime(source, section, QStringLiteral("EndHour"), QStringLiteral("EndMinute"), 8));
    FRepeating = source->ReadBool(section, QStringLiteral("Repeating"), true);
    SetInterval(source->ReadInteger(section, QStringLiteral("Interval"), 15));
    FMessage = source->ReadString(section, QStringLiteral("Message"), QStringLiteral("Alarm"));
    FDismissSeconds = source->ReadInteger(section, QStringLiteral("Dismiss"), 120);
    SetPictureFile(source->ReadString(section, QStringLiteral("Picture"), QStringLiteral("Alarm.bmp")));
    SetAutoDismiss(source->ReadBool(section, QStringLiteral("AutoDismiss"), false));
    for (const DayKey& day : kDayKeys) {
        const auto bit = static_cast<TDaySet>(1u << day.bit);
        const bool on = source->ReadBool(section, QString::fromLatin1(day.key), (FDays & bit) != 0);
        SetDays(static_cast<TDaySet>(on ? (FDays | bit) : (FDays & ~bit)));
    }
}

void TAlarmSetting::SaveToIni(TKVIniFormSource* source, const QString& section) const
{
    int hour = 0;
    int minute = 0;
    decodeHourMinute(FStartTime, hour, minute);
    source->WriteInteger(section, QStringLiteral("StartHour"), hour);
    source->WriteInteger(section, QStringLiteral("StartMinute"), minute);
    decodeHourMinute(FEndTime, hour, minute);
    source->WriteInteger(section, QStringLiteral("EndHour"), hour);
    source->WriteInteger(section, QStringLiteral("EndMinute"), minute);
    source->WriteBool(section, QStringLiteral("Repeating"), FRepeating);
    source->WriteInteger(section, QStringLiteral("Interval"), FInterval);
    source->WriteString(section, QStringLiteral("Message"), FMessage);
    source->WriteInteger(section, QStringLiteral("Dismiss"), FDismissSeconds);
    // A file value holds one line.
    source->WriteString(section, QStringLiteral("Picture"), PicturePathFromText(FPictureFile));
    source->WriteBool(section, QStringLiteral("AutoDismiss"), FAutoDismiss);
    for (const DayKey& day : kDayKeys)
        source->WriteBool(section, QString::fromLatin1(day.key), (FDays & (1u << day.bit)) != 0);
}

namespace
{
/** The scan over any list: `forEach` calls its argument with each enabled record, in list order. */
template<class ForEach> TAlarmSetting* scanAlarms(ForEach&& forEach)
{
    TAlarmSetting* picked = nullptr;
    std::int64_t pickedTime = 0;
    // One reading for the whole scan: reading the clock per alarm cost more than the rest of the
    // scan. The scan takes far less than the clock's millisecond, so every alarm sees the moment it
    // would have seen; one that falls due while the scan runs is moved on by the next tick's scan.
    const TDateTime now = vcl::Now();
    const std::int64_t nowMs = toMs(now);
    forEach([&](TAlarmSetting* alarm) {
        std::int64_t time = toMs(alarm->FNextTime);
        if (nowMs > time) { // due, as IsDue sees it
            alarm->Recalculate(now);
            time = toMs(alarm->FNextTime);
        }
        if (!picked || pickedTime > time) {
            picked = alarm;
            pickedTime = time;
        }
    });
    return picked;
}
} // namespace

TAlarmSetting* UpdateCurrentAlarm(const AlarmListView& list)
{
    return scanAlarms([&list](auto&& visit) {
        const int count = list.count();
        for (int i = 0; i < count; ++i) {
            if (list.checked(i)) {
                if (TAlarmSetting* alarm = list.record(i))
                    visit(alarm);
            }
        }
    });
}

TAlarmSetting* UpdateCurrentAlarm(const vcl::TCheckListModel& list)
{
    return scanAlarms([&list](auto&& visit) {
        list.ForEach([&visit](bool checked, vcl::TObject* object) {
            // Nothing derives from the record: comparing the type is enough, and far cheaper than
            // a dynamic_cast on every alarm every second.
            if (checked && object && typeid(*object) == typeid(TAlarmSetting))
                visit(static_cast<TAlarmSetting*>(object));
        });
    });
}
