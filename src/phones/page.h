#pragma once

// The phone page on the HTTP server: its three files from the program's own resources, the socket's
// route, and the headers every answer carries. Nothing else is served.

class QHttpServer;

namespace qf::phones {

void serve_page(QHttpServer& http);

}  // namespace qf::phones
