/*
 * Registers a Qt binary resource file under a numbered root of its own, so that several libraries
 * can be loaded side by side without their paths clashing.
 */
#include "app/CResource.h"

#include "platform/sys/vberror.h"
#include "platform/sys/winpath.h"

#include <QFileInfo>
#include <QResource>

namespace kalvor {
namespace {
int g_nextHandle = 0;
}

CResource::~CResource() { release(); }

QString CResource::root() const
{
    return m_handle ? QStringLiteral(":/CResource%1").arg(m_handle) : QString();
}

void CResource::release()
{
    // Unregistering needs the same file and root as registering; mid(1) turns ":/CResource3" back
    // into "/CResource3".
    if (m_handle) QResource::unregisterResource(m_hostPath, root().mid(1));
    m_handle = 0;
    m_fileName.clear();
    m_hostPath.clear();
}

bool CResource::Init(const QString& resourceFile)
{
    try {
        // Released first, so a failed load leaves nothing loaded while FileName() already gives
        // the new name.
        release();
        m_fileName = resourceFile;
        if (resourceFile.isEmpty()) return false;
        const QString path = sys::MapPath(resourceFile);
        const int handle = ++g_nextHandle;
        if (!QFileInfo(path).isFile() ||
            !QResource::registerResource(path, QStringLiteral("/CResource%1").arg(handle)))
            throw VbError(int(0x80040419u), QStringLiteral("Cannot load ") + path, QStringLiteral("CResource"));
        m_hostPath = path;
        m_handle = handle;
        return true;
    } catch (...) {
        // Also replaces the more detailed error thrown above.
        throw VbError(InitFailure, QStringLiteral("CResource component failure in Function Init"),
                      QStringLiteral("CResource.Init"));
    }
}

} // namespace kalvor
