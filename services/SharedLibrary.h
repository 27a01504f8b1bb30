// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

/** A library opened when a feature first needs it rather than linked: what most runs never use
 *  then costs neither its pages nor its loading at start-up. It stays open for the rest of the run
 *  (libpulse keeps a thread, libical caches its time zones). */
class SharedLibrary
{
public:
    /** Opens `soname` with every symbol bound now, its own symbols kept to itself. */
    explicit SharedLibrary(const char* soname);

    /** `function` set to the library's symbol `name`, or null where it has none. */
    template<class Function> void resolve(const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(address(name));
    }

    /** Why the library cannot be used, all at once: it does not open, or the symbols asked for that
     *  it lacks; empty while it can. */
    QString problem() const;

private:
    void* address(const char* name);

    QString m_soname;
    void* m_handle = nullptr;
    QString m_openError;
    QStringList m_missing;
};

/** A struct of pointers to a library's functions, one list (`FUNCTIONS(X)`, `X(name)` for each)
 *  naming each function once, typed from the library's own header. */
#define TOVRA_LIBRARY_MEMBER(function) decltype(&::function) function = nullptr;
#define TOVRA_LIBRARY_RESOLVE(function) library.resolve(#function, this->function);
#define TOVRA_LIBRARY_TABLE(Name, FUNCTIONS)                                                                       \
    struct Name                                                                                                    \
    {                                                                                                              \
        FUNCTIONS(TOVRA_LIBRARY_MEMBER)                                                                            \
        void resolve(SharedLibrary& library) { FUNCTIONS(TOVRA_LIBRARY_RESOLVE) }                                  \
    }

/** The functions of `Table` from the library `soname`, loaded at the first call for that name and
 *  the same table afterwards; null where the library or one of its functions is missing, with
 *  `problem` (if given) saying why. */
template<class Table> const Table* LoadLibraryTable(const char* soname, QString* problem = nullptr)
{
    struct Loaded
    {
        std::unique_ptr<Table> table;
        QString problem;
    };
    static std::mutex lock;
    static std::map<std::string, Loaded> loaded;
    const std::lock_guard<std::mutex> guard(lock);
    auto it = loaded.find(soname);
    if (it == loaded.end()) {
        SharedLibrary library(soname);
        auto table = std::make_unique<Table>();
        table->resolve(library);
        Loaded result{nullptr, library.problem()};
        if (result.problem.isEmpty())
            result.table = std::move(table);
        it = loaded.emplace(soname, std::move(result)).first;
    }
    if (problem)
        *problem = it->second.problem;
    return it->second.table.get();
}
