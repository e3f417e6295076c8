#include "app/qt/resources.h"

#include "app/resource.h"
#include "app/string_table.h"

// Q_INIT_RESOURCE must be called outside any namespace; voip_app_qt is a static library, whose
// resources are registered only on request.
static void RegisterResources() {
    Q_INIT_RESOURCE(voip_app);
}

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
    return QString::fromUtf8(LoadStringText(nId));
}
