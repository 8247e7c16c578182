// The release feed's body as the update check receives it: an announcement comes out only with
// a version of digits and dots and an absolute http(s) installer address, and only a newer one
// is offered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QUrl>

#include "update/update_rules.hpp"

namespace {

void require(bool promise) {
  if (!promise) std::abort();
}

bool digitsAndDots(const QString& version) {
  if (version.isEmpty() || version.startsWith(u'.') || version.endsWith(u'.') ||
      version.contains(QLatin1String("..")))
    return false;
  for (const QChar c : version)
    if (c != u'.' && (c < u'0' || c > u'9')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray body =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto release = dzr::update::parseReleaseFeed(body);
  if (release) {
    require(digitsAndDots(release->version));
    const QUrl installer(release->apk);
    require(installer.scheme() == QLatin1String("https") ||
            installer.scheme() == QLatin1String("http"));
    require(!installer.host().isEmpty());
    (void)dzr::update::installerFileName(release->version);
    (void)dzr::update::signatureUrl(release->apk);
  }
  const auto offered = dzr::update::offeredRelease(body, u"1.4.2");
  require(!offered ||
          (release && *offered == *release && dzr::update::isNewer(offered->version, u"1.4.2")));
  return 0;
}
