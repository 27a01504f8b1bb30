// SPDX-License-Identifier: MIT
#include "SharedLibrary.h"

#include <dlfcn.h>

// Opens a library at run time and collects what fails, so a caller can resolve all its symbols
// first and ask problem() once.
SharedLibrary::SharedLibrary(const char* soname)
    : m_soname(QString::fromUtf8(soname))
{
    m_handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* error = ::dlerror();
        m_openError = error ? QString::fromUtf8(error) : m_soname + QStringLiteral(": cannot be opened");
    }
}

void* SharedLibrary::address(const char* name)
{
    // To dlsym a null handle means RTLD_DEFAULT, which would search what is already loaded.
    if (!m_handle)
        return nullptr;
    ::dlerror();
    void* found = ::dlsym(m_handle, name);
    if (!found)
        m_missing << QString::fromUtf8(name);
    return found;
}

QString SharedLibrary::problem() const
{
    if (!m_openError.isEmpty())
        return m_openError;
    // Missing f and g in libx.so give "libx.so has no f, g".
    if (!m_missing.isEmpty())
        return QStringLiteral("%1 has no %2").arg(m_soname, m_missing.join(QStringLiteral(", ")));
    return {};
}
