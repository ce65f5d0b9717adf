#ifndef ORVELLA_LOCALNETWORKTYPES_H
#define ORVELLA_LOCALNETWORKTYPES_H

#include <QtCore/QString>
#include <QtCore/QUrl>

// For tests of documents that use "Korvo.Network": registers the module's
// two types (instead of Korvo::Network::initialize()) so that every
// SilentUpdater fetches its manifest from `manifestUrl` and every
// GoogleAnalytics sends its hits to `analyticsBaseUrl`, e.g. servers that
// the test runs on 127.0.0.1 (see HttpServer).
namespace LocalNetworkTypes {

void registerTypes(const QUrl &manifestUrl, const QString &analyticsBaseUrl);

} // namespace LocalNetworkTypes

#endif // ORVELLA_LOCALNETWORKTYPES_H
