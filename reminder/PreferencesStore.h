// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TKVIniFile;

/** The program's one store operation: every window's save pass, in the order they were added, then
 *  the file replaced in one step. The store at exit and the store soon after a change are the same
 *  operation; a burst of requests gives one store. */
class PreferencesStore final : public QObject
{
    Q_OBJECT

public:
    explicit PreferencesStore(TKVIniFile* file, QObject* parent = nullptr);
    ~PreferencesStore() override;

    /** The store of `file`, for a window that keeps its preferences in another window's file. */
    static PreferencesStore* Of(const TKVIniFile* file);

    using Pass = std::function<void()>;
    /** A window's save pass; it runs at every store until removed by the same `owner`. The passes
     *  run newest first, as the windows are freed at exit: a window made later stores first. */
    void addPass(const void* owner, Pass pass);
    void removePass(const void* owner);

    /** Stores now. A file that is there but could not be read is left alone. Each pass runs even when
     *  one before it failed; the first error is raised once all have run. */
    void store();
    /** Asks for a store soon. */
    void request();
    bool pending() const;
    /** Runs a requested store now, as its timer would (errors shown in the error box). */
    void runPending();
    /** The store at exit: at once, with its error box answered before the windows go, or at the end
     *  of the desktop session, where nobody can answer, on stderr. */
    void storeAtExit();
    /** Whether the exit store has run: the windows' destruction then stores nothing more. */
    bool storedAtExit() const { return m_storedAtExit; }

    /** Runs after each store, whether or not it succeeded. */
    std::function<void()> afterStore;

private:
    TKVIniFile* m_file;
    std::vector<std::pair<const void*, Pass>> m_passes;
    std::unique_ptr<QTimer> m_timer;
    bool m_storedAtExit = false;
};
