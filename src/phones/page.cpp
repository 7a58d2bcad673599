#include "phones/page.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <utility>

#include "phones/server.h"

namespace qf::phones {

namespace {

// The page and its assets: the only things served, each from the program's own resources.
struct Asset {
    const char* path;
    const char* resource;
    const char* type;
};
constexpr Asset kAssets[] = {
    {"/", ":/phone/index.html", "text/html; charset=utf-8"},
    {"/phone.css", ":/phone/phone.css", "text/css; charset=utf-8"},
    {"/phone.js", ":/phone/phone.js", "text/javascript; charset=utf-8"},
};

}  // namespace

void serve_page(QHttpServer& http) {
    for (const Asset& asset : kAssets) {
        http.route(QString::fromLatin1(asset.path), QHttpServerRequest::Method::Get, [asset] {
            QFile file(QString::fromLatin1(asset.resource));
            if (!file.open(QIODevice::ReadOnly)) {
                return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
            }
            return QHttpServerResponse(QByteArray(asset.type), file.readAll());
        });
    }
    // The upgrade needs a route; the socket arrives through newWebSocketConnection, and nothing is written here.
    http.route(QString::fromLatin1(kSocketPath), [](const QHttpServerRequest&, QHttpServerResponder&&) {});
    http.afterRequest([](QHttpServerResponse&& response) {
        // Only the page's own scripts, styles and socket: nothing from elsewhere, no inline code.
        response.setHeader("Content-Security-Policy",
                           "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                           "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
        response.setHeader("X-Content-Type-Options", "nosniff");
        response.setHeader("Referrer-Policy", "no-referrer");
        response.setHeader("Cache-Control", "no-store");
        return std::move(response);
    });
}

}  // namespace qf::phones
