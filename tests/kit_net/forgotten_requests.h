#pragma once
// Requests sent and forgotten end by themselves once their server has answered. A test that lets
// its server go first leaves such a request waiting for a timeout on the test's virtual clock,
// which has gone too; the request then outlives the test and is torn down half-way at exit.

#include "kit/net/http_get.h"
#include "tests/kit_services_share/event_loop.h"

#include <QCoreApplication>

// Runs the event loop until no forgotten request is left; call it while the servers still answer.
inline bool forgottenRequestsEnded()
{
    return runUntil([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return QCoreApplication::instance()
            ->findChildren<QObject*>(QLatin1String(kit::net::kForgottenRequestName), Qt::FindDirectChildrenOnly)
            .isEmpty();
    });
}
