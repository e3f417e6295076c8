#include "app/resources.h"

#include "app/resource.h"

// Q_INIT_RESOURCE must be called outside any namespace; voip_app is a static library, whose
// resources are registered only on request.
static void RegisterResources() {
    Q_INIT_RESOURCE(voip_app);
}

namespace {

struct CStringResource {
    int m_nId;
    const char* m_pszText;
};

constexpr CStringResource STRING_TABLE[] = {
    {IDS_SOCKETS_INIT_FAILED, "Windows sockets initialization failed."},
};

}  // namespace

QIcon LoadIconResource(int nId) {
    if (nId != IDR_MAINFRAME) {
        return {};
    }
    RegisterResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/128-32.xpm"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/128-16.xpm"), QSize(16, 16));
    return icon;
}

QString LoadStringResource(int nId) {
    for (const CStringResource& entry : STRING_TABLE) {
        if (entry.m_nId == nId) {
            return QString::fromLatin1(entry.m_pszText);
        }
    }
    return {};
}
