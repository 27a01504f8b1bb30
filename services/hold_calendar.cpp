// SPDX-License-Identifier: MIT
#include "HoldSources.h"
#include "SharedLibrary.h"

#include "platform/DateTime.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <vector>

namespace
{
/** libical's functions this source calls. It is opened when there is first a calendar to read:
 *  linked, it is loaded and relocated at every start though the hold is off by default. */
#define TOVRA_ICAL_FUNCTIONS(X)                                                                                    \
    X(icalcomponent_foreach_recurrence)                                                                            \
    X(icalcomponent_free)                                                                                          \
    X(icalcomponent_get_dtend)                                                                                     \
    X(icalcomponent_get_dtstart)                                                                                   \
    X(icalcomponent_get_first_component)                                                                           \
    X(icalcomponent_get_first_property)                                                                            \
    X(icalcomponent_get_next_component)                                                                            \
    X(icalcomponent_get_next_property)                                                                             \
    X(icalcomponent_get_status)                                                                                    \
    X(icalcomponent_get_uid)                                                                                       \
    X(icalcomponent_new_clone)                                                                                     \
    X(icalcomponent_remove_property)                                                                               \
    X(icaldurationtype_as_int)                                                                                     \
    X(icalparser_parse_string)                                                                                     \
    X(icalperiodtype_is_null_period)                                                                               \
    X(icalproperty_free)                                                                                           \
    X(icalproperty_get_datetime_with_component)                                                                    \
    X(icalproperty_get_rdate)                                                                                      \
    X(icalproperty_get_transp)                                                                                     \
    X(icaltime_as_timet_with_zone)                                                                                 \
    X(icaltime_from_timet_with_zone)                                                                               \
    X(icaltime_is_null_time)                                                                                       \
    X(icaltimezone_get_utc_timezone)
// Turns calendar files into a list of busy times and answers from it whether now lies in a
// meeting. Loading parses the files into component trees, expanding works the trees out into spans
// for a window around now, and a question only walks the spans. A file change restarts a short
// timer that loads everything afresh. The table declared here has one entry for each name in the
// list above, and the code reaches libical through it, so a newly used function must be added
// there first.
TOVRA_LIBRARY_TABLE(Ical, TOVRA_ICAL_FUNCTIONS);

constexpr std::int64_t kDayMs = 86'400'000;
// How far around now the recurrences are worked out; past it they are worked out afresh.
constexpr std::int64_t kBehindMs = kDayMs;
// With the day behind, a window is nine days long: worked out at day 10, it runs from day 9 up to
// day 18. The part behind lets the clock be set back a little without a new expansion.
constexpr std::int64_t kAheadMs = 8 * kDayMs;

/** Where a text is no iCalendar: the first line that is no content line or closes what it did not
 *  open, with why; none when the structure is sound. */
std::optional<std::pair<int, QString>> StructureProblem(const QByteArray& text)
{
    // `open` is the stack of components begun and not yet ended, innermost last. Line numbers in
    // the result count from 1.
    const QList<QByteArray> lines = text.split('\n');
    std::vector<QByteArray> open;
    bool any = false;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.front() == ' ' || line.front() == '\t')
            continue; // blank, or the folded rest of the line before
        const int colon = line.indexOf(':');
        const int semicolon = line.indexOf(';');
        // The name ends at whichever comes first, the parameters or the value. In
        // "DTSTART;TZID=X:1" the semicolon at 7 comes before the colon at 14, so the name is the
        // first 7 characters; in "SUMMARY:a;b" the colon at 7 comes first and the semicolon
        // belongs to the value.
        const int nameEnd = semicolon >= 0 && (colon < 0 || semicolon < colon) ? semicolon : colon;
        if (colon <= 0 || nameEnd <= 0)
            return std::pair{i + 1, QStringLiteral("not a property line")};
        const QByteArray name = line.left(nameEnd).toUpper();
        // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can
        // be.
        for (const char c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-'))
                return std::pair{i + 1, QStringLiteral("not a property name")};
        const QByteArray value = line.mid(colon + 1).trimmed().toUpper();
        if (name == "BEGIN") {
            // Only the first BEGIN is held to this name; later ones open whatever they say.
            if (!any && value != "VCALENDAR")
                return std::pair{i + 1, QStringLiteral("no BEGIN:VCALENDAR")};
            any = true;
            open.push_back(value);
        } else if (name == "END") {
            // Components must close in reverse order: after BEGIN:VCALENDAR and BEGIN:VEVENT, an
            // END:VCALENDAR is reported, because VEVENT is on top of the stack.
            if (open.empty() || open.back() != value)
                return std::pair{i + 1, QStringLiteral("END:%1 closes nothing that was opened").arg(QString::fromLatin1(value))};
            open.pop_back();
        } else if (open.empty()) {
            return std::pair{i + 1, QStringLiteral("a property outside BEGIN:VCALENDAR")};
        }
    }
    if (!any)
        return std::pair{1, QStringLiteral("no BEGIN:VCALENDAR")};
    if (!open.empty())
        return std::pair{static_cast<int>(lines.size()), QStringLiteral("END:%1 missing").arg(QString::fromLatin1(open.back()))};
    return std::nullopt;
}

// A busy time in UTC milliseconds, with the end outside it: a meeting from 10:00 to 10:30 no
// longer holds at 10:30, and one of no length never holds.
struct Span
{
    std::int64_t startMs;
    std::int64_t endMs;
};

// An event counts as busy unless it says otherwise: one with no TRANSP holds, and so does a
// tentative one.
bool Busy(const Ical& ical, icalcomponent* event)
{
    if (ical.icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED)
        return false;
    if (icalproperty* transp = ical.icalcomponent_get_first_property(event, ICAL_TRANSP_PROPERTY))
        if (ical.icalproperty_get_transp(transp) == ICAL_TRANSP_TRANSPARENT)
            return false;
    return true;
}

// What the recurrence callback needs, handed through libical's void pointer since a plain C
// callback can capture nothing. It owns neither set; both must outlast the call.
struct Expansion
{
    std::vector<Span>* spans;
    const std::set<std::int64_t>* replaced; // starts (UTC s) of instances a RECURRENCE-ID replaces
};

/** The busy times of the calendars at `paths` (files, or folders of .ics files such as vdirsyncer
 *  keeps), from the files as they are on disk, re-read when they change. Local files only. */
class CalendarHoldSource final : public QObject, public HoldSource
{
public:
    explicit CalendarHoldSource(const char* icalLibrary)
        : m_icalLibrary(icalLibrary)
    {
        m_reload.setSingleShot(true);
        m_reload.setInterval(300); // an editor's save is several changes
        // Each change starts the timer over: changes at 0, 100 and 250 ms give one load, at 550
        // ms.
        QObject::connect(&m_reload, &QTimer::timeout, this, [this] { load(); });
    }

    void watch(bool on, const QStringList& paths) override
    {
        // The paths stay empty when the library could not be opened, so load() finds no file to
        // parse and does not touch the null table. Switching off takes the same way: load() with
        // no paths frees the calendars and stops the watching.
        m_paths = on && openLibrary(paths) ? paths : QStringList();
        // Forgotten here, so that problems still there are said again after each new setting.
        m_reported.clear();
        load();
    }

    QString reason() const override
    {
        const std::int64_t now = vcl::LocalToUtcMs(vcl::Now());
        // The spans are a cache of the calendars, so refilling them from a const method does not
        // change what the source stands for. This also catches a clock that was set back by more
        // than a day.
        if (now < m_fromMs || now >= m_toMs)
            const_cast<CalendarHoldSource*>(this)->expand(now);
        for (const Span& span : m_spans)
            if (span.startMs <= now && now < span.endMs)
                return QStringLiteral(QT_TRANSLATE_NOOP("HoldSource", "in a meeting"));
        // An empty text means that nothing holds now.
        return {};
    }

    // True also before the library was first needed; it turns false only after an attempt to open
    // it has failed.
    bool available() const override { return m_libraryProblem.isEmpty(); }

private:
    /** Whether libical is there to read `paths` with; opened when there is first a path to read, and
     *  where it cannot be, said once. */
    bool openLibrary(const QStringList& paths)
    {
        if (m_ical || paths.isEmpty())
            return m_ical != nullptr;
        // A failure is remembered and not tried again, which also keeps the warning below to one.
        if (!m_libraryProblem.isEmpty())
            return false;
        m_ical = LoadLibraryTable<Ical>(m_icalLibrary, &m_libraryProblem);
        if (!m_ical)
            qWarning("Tovra Alarm: calendars cannot be read here (%s); their events do not hold alarms",
                     qUtf8Printable(m_libraryProblem));
        return m_ical != nullptr;
    }

    void load()
    {
        // A new watcher drops all earlier paths at once. It also takes up again a file that was
        // saved by replacing it, which QFileSystemWatcher stops following. The signals only start
        // the timer, so the old watcher is never destroyed from within its own signal.
        m_watcher = std::make_unique<QFileSystemWatcher>();
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, [this] { m_reload.start(); });
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, [this] { m_reload.start(); });
        // `m_calendars` holds something only after the library was opened, so the table is not
        // null inside this loop.
        for (icalcomponent* calendar : m_calendars)
            m_ical->icalcomponent_free(calendar);
        m_calendars.clear();
        QStringList files;
        for (const QString& path : m_paths) {
            const QFileInfo info(path);
            if (info.isDir()) {
                m_watcher->addPath(path);
                QDirIterator it(path, {QStringLiteral("*.ics")}, QDir::Files, QDirIterator::Subdirectories);
                while (it.hasNext())
                    files << it.next();
                // QFileSystemWatcher does not look into subfolders by itself, so each one is
                // added; otherwise a file newly made in one would go unseen.
                QDirIterator dirs(path, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
                while (dirs.hasNext())
                    m_watcher->addPath(dirs.next());
            } else if (info.exists()) {
                files << path;
            } else {
                report(path, QStringLiteral("%1: no such file or folder").arg(path));
                // Watched from its folder, so that it is read once it is made.
                if (info.absoluteDir().exists())
                    m_watcher->addPath(info.absolutePath());
            }
        }
        for (const QString& file : files) {
            // Watched before it is read, so a change during the reading still brings another load.
            // A file that fails below stays watched too, and is read again once it is mended.
            m_watcher->addPath(file);
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                report(file, QStringLiteral("%1: %2").arg(file, f.errorString()));
                continue;
            }
            const QByteArray text = f.readAll();
            // Checked before parsing because libical's parser is lenient with broken lines, and
            // because this gives a line number for the message, such as "work.ics:3: not a
            // property line".
            if (const auto problem = StructureProblem(text)) {
                report(file, QStringLiteral("%1:%2: %3").arg(file).arg(problem->first).arg(problem->second));
                continue;
            }
            icalcomponent* calendar = m_ical->icalparser_parse_string(text.constData());
            if (!calendar) {
                report(file, QStringLiteral("%1: not an iCalendar file").arg(file));
                continue;
            }
            // Forgets the old problem, so that the same one is said again if it comes back after a
            // good read.
            m_reported.remove(file);
            m_calendars.push_back(calendar);
        }
        const QString before = reason();
        // Needed even while the window still covers now, because reason() alone would go on
        // answering from the earlier spans.
        expand(vcl::LocalToUtcMs(vcl::Now()));
        if (reason() != before && onChanged)
            onChanged();
    }

    /** A file that cannot be read is said once, until it changes. */
    void report(const QString& file, const QString& message)
    {
        if (m_reported.value(file) == message)
            return;
        m_reported.insert(file, message);
        qWarning("Tovra Alarm: the calendar %s cannot be read; its events do not hold alarms", qUtf8Printable(message));
    }

    void expand(std::int64_t nowMs)
    {
        // Set before the early return below, so that without a library reason() does not come back
        // here at each call.
        m_fromMs = nowMs - kBehindMs;
        m_toMs = nowMs + kAheadMs;
        m_spans.clear();
        if (!m_ical)
            return; // nothing read
        icaltimezone* const utc = m_ical->icaltimezone_get_utc_timezone();
        const icaltimetype from = m_ical->icaltime_from_timet_with_zone(m_fromMs / 1000, 0, utc);
        const icaltimetype to = m_ical->icaltime_from_timet_with_zone(m_toMs / 1000, 0, utc);
        for (icalcomponent* calendar : m_calendars) {
            // The instances that a RECURRENCE-ID replaces, by UID: the replacement stands in their place.
            std::map<std::string, std::set<std::int64_t>> replaced;
            // A pass of its own, since a replacement may stand before or after the event it
            // belongs to. It does not ask Busy(): a cancelled replacement must still take the
            // original instance away, though it adds no time itself.
            for (icalcomponent* e = m_ical->icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
                 e = m_ical->icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
                const char* uid = m_ical->icalcomponent_get_uid(e);
                if (icalproperty* id = m_ical->icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY);
                    id && uid)
                    replaced[uid].insert(utcSeconds(m_ical->icalproperty_get_datetime_with_component(id, e)));
            }
            for (icalcomponent* e = m_ical->icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
                 e = m_ical->icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
                if (!Busy(*m_ical, e))
                    continue;
                const char* uid = m_ical->icalcomponent_get_uid(e);
                static const std::set<std::int64_t> none;
                // A replacement skips nothing. If it keeps the original start and only changes the
                // end, its own start is in the replaced set, and it would otherwise remove itself.
                const bool isReplacement =
                    m_ical->icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr;
                // An event without a UID cannot be matched to replacements. `none` is static so
                // that the reference has something lasting to refer to.
                const std::set<std::int64_t>& skip = isReplacement || !uid || !replaced.count(uid) ? none : replaced[uid];
                // libical takes an RDATE's time without its TZID: the RDATEs are added here instead.
                icalcomponent* rule = m_ical->icalcomponent_new_clone(e);
                // Asks for the first property each time, as removing one would upset a running
                // iteration. Removing only detaches it, so it is freed separately. The original
                // event keeps its RDATEs for addRdates().
                while (icalproperty* rdate = m_ical->icalcomponent_get_first_property(rule, ICAL_RDATE_PROPERTY)) {
                    m_ical->icalcomponent_remove_property(rule, rdate);
                    m_ical->icalproperty_free(rdate);
                }
                Expansion expansion{&m_spans, &skip};
                m_ical->icalcomponent_foreach_recurrence(
                    rule, from, to,
                    [](icalcomponent*, icaltime_span* span, void* data) {
                        auto* x = static_cast<Expansion*>(data);
                        // Span starts are UTC seconds, like the replaced set. With a set of
                        // {36000}, the instance starting at 36000 is dropped and the others are
                        // kept.
                        if (x->replaced->count(span->start))
                            return;
                        x->spans->push_back({std::int64_t{span->start} * 1000, std::int64_t{span->end} * 1000});
                    },
                    &expansion);
                m_ical->icalcomponent_free(rule);
                // Takes the original event, since the clone has lost its RDATEs.
                addRdates(e, skip);
            }
        }
    }

    // Replaced starts, EXDATEs and RDATEs all pass through here, so they can be compared as plain
    // numbers whatever zones they were written in. A time with no zone is read as UTC.
    std::int64_t utcSeconds(const icaltimetype& t)
    {
        return m_ical->icaltime_as_timet_with_zone(t, t.zone ? t.zone : m_ical->icaltimezone_get_utc_timezone());
    }

    /** Each RDATE of `event`, in its own time zone, as long as the event lasts (or its own period). */
    void addRdates(icalcomponent* event, const std::set<std::int64_t>& skip)
    {
        const icaltimetype dtstart = m_ical->icalcomponent_get_dtstart(event);
        const icaltimetype dtend = m_ical->icalcomponent_get_dtend(event);
        // Without an end the length is 0, and such an RDATE never holds. For an event from 10:00
        // to 10:30 it is 1800, so an RDATE at 14:00 is busy until 14:30.
        const std::int64_t length =
            m_ical->icaltime_is_null_time(dtend) ? 0 : utcSeconds(dtend) - utcSeconds(dtstart);
        // A copy, because the event's own EXDATEs are added to it. libical applies them to the
        // rule's instances, but the RDATEs are added by hand and need the same test.
        std::set<std::int64_t> excluded = skip;
        for (icalproperty* ex = m_ical->icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); ex;
             ex = m_ical->icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
            excluded.insert(utcSeconds(m_ical->icalproperty_get_datetime_with_component(ex, event)));
        for (icalproperty* rdate = m_ical->icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); rdate;
             rdate = m_ical->icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype value = m_ical->icalproperty_get_rdate(rdate);
            std::int64_t start;
            std::int64_t end;
            if (!m_ical->icalperiodtype_is_null_period(value.period)) {
                start = utcSeconds(value.period.start);
                // A period gives either its end or a duration from its start.
                end = m_ical->icaltime_is_null_time(value.period.end)
                          ? start + m_ical->icaldurationtype_as_int(value.period.duration)
                          : utcSeconds(value.period.end);
            } else {
                // Read through the event and not from `value`, so that the TZID is resolved.
                start = utcSeconds(m_ical->icalproperty_get_datetime_with_component(rdate, event));
                end = start + length;
            }
            // Keeps what overlaps the window, including a time that began before it and is still
            // running at its start. Exclusion goes by the exact start second.
            if (excluded.count(start) || end <= m_fromMs / 1000 || start >= m_toMs / 1000)
                continue;
            m_spans.push_back({start * 1000, end * 1000});
        }
    }

    // The caller's pointer, kept as it is: the text must live as long as this object, since it may
    // be read long after construction.
    const char* m_icalLibrary;
    const Ical* m_ical = nullptr;
    QString m_libraryProblem;
    QStringList m_paths;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    QTimer m_reload;
    // Parsed trees owned here; load() and the destructor free them through the table.
    std::vector<icalcomponent*> m_calendars;
    std::vector<Span> m_spans;
    // Both 0 at first, an empty window, so that a first question always expands.
    std::int64_t m_fromMs = 0;
    std::int64_t m_toMs = 0;
    // The last message said for each path.
    QHash<QString, QString> m_reported;

public:
    ~CalendarHoldSource() override
    {
        for (icalcomponent* calendar : m_calendars)
            m_ical->icalcomponent_free(calendar);
    }
};

} // namespace

std::unique_ptr<HoldSource> MakeCalendarHoldSource(const char* icalLibrary)
{
    return std::make_unique<CalendarHoldSource>(icalLibrary);
}
