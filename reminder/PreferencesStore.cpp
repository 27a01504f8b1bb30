// SPDX-License-Identifier: MIT
#include "PreferencesStore.h"

#include "persist/KVIniComponents.h"
#include "persist/KVIniCore.h"
#include "platform/Forms.h"
#include "platform/IniFiles.h"
#include "platform/SysUtils.h"
#include "platform/Termination.h"

#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace
{
std::vector<PreferencesStore*>& stores()
{
    static std::vector<PreferencesStore*> all;
    return all;
}
} // namespace

PreferencesStore* PreferencesStore::Of(const TKVIniFile* file)
{
    for (PreferencesStore* store : stores())
        if (store->m_file == file)
            return store;
    return nullptr;
}

PreferencesStore::PreferencesStore(TKVIniFile* file, QObject* parent)
    : QObject(parent)
    , m_file(file)
    , m_timer(std::make_unique<QTimer>())
{
    // Soon enough that a crash or a power cut loses nothing; late enough that a burst of changes
    // (a drag of the window, a row of ticks) gives one store.
    m_timer->setSingleShot(true);
    m_timer->setInterval(300);
    connect(m_timer.get(), &QTimer::timeout, this, [this] { vcl::RunGuarded([this] { store(); }); });
    stores().push_back(this);
}

PreferencesStore::~PreferencesStore()
{
    std::erase(stores(), this);
}

void PreferencesStore::addPass(const void* owner, Pass pass)
{
    m_passes.emplace(m_passes.begin(), owner, std::move(pass));
}

void PreferencesStore::removePass(const void* owner)
{
    std::erase_if(m_passes, [owner](const auto& p) { return p.first == owner; });
}

void PreferencesStore::store()
{
    m_timer->stop();
    const auto after = qScopeGuard([this] {
        if (afterStore)
            afterStore();
    });
    // A file unreadable from the start is never written over: the INI store itself holds back.
    vcl::TIniFile* ini = m_file ? m_file->Ini() : nullptr;
    std::exception_ptr first;
    const auto run = [&first](const Pass& pass) {
        try {
            pass();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    };
    // A copy: a pass may add or remove passes (a window made or freed by an error box's loop).
    const auto passes = m_passes;
    for (const auto& [owner, pass] : passes)
        run(pass);
    run([ini] {
        if (ini)
            ini->UpdateFile();
    });
    if (first)
        std::rethrow_exception(first);
}

void PreferencesStore::request()
{
    if (!m_timer->isActive())
        m_timer->start();
}

bool PreferencesStore::pending() const
{
    return m_timer->isActive();
}

void PreferencesStore::runPending()
{
    if (pending())
        vcl::RunGuarded([this] { store(); });
}

void PreferencesStore::storeAtExit()
{
    m_storedAtExit = true;
    // A failure now is said again: no later store will write what is kept.
    if (m_file)
        m_file->LastStore();
    if (!vcl::SessionEnding()) {
        vcl::RunGuarded([this] { store(); });
        return;
    }
    try {
        store();
    } catch (const vcl::Exception& e) {
        qWarning("Tovra Alarm: %s", qUtf8Printable(e.Message()));
    } catch (const std::exception& e) {
        qWarning("Tovra Alarm: %s", e.what());
    }
}
