/*
 * Sends a picked workbook to the server for one location and runs the page's demo-data and cleanup
 * calls, keeping a busy flag and an outcome text for each. A card reads and checks the file,
 * starts the call it was constructed with and ends in finish, whether the import worked or not.
 * The page's own calls go through runAction in the same pattern. All of them depend on the
 * location that reload or chooseLocation has set: without its id nothing starts. State is changed
 * before the matching signal goes out, so whoever reads on the signal sees the new values.
 */
#include "import/import_page_model.hpp"

#include <variant>

#include <QFile>

#include "app/app_globals.hpp"
#include "common/friendly_error.hpp"
#include "import/import_rules.hpp"
#include "location/location_bound_model.hpp"

namespace dzr::imports {
namespace {

const QString kImportFailed = QStringLiteral("Import mislukt: ");

/// The workbook's bytes, or why they are not sent.
std::variant<ByteData, QString> readWorkbook(const QUrl& file) {
  // A local URL becomes a file path. Another URL is handed over as text, the form in which QFile
  // opens Android's content URIs.
  QFile workbook(file.isLocalFile() ? file.toLocalFile() : file.toString());
  if (!workbook.open(QIODevice::ReadOnly)) {
    return QStringLiteral("Het bestand kan niet worden gelezen.");
  }
  // The size is tested before reading, so a file that is far too large is not loaded into memory.
  // It is tested again on the bytes actually read, since the reported size can differ from them.
  if (QString refusal = workbookRefusal(workbook.size()); !refusal.isEmpty()) return refusal;
  const QByteArray content = workbook.readAll();
  if (QString refusal = workbookRefusal(content.size()); !refusal.isEmpty()) return refusal;
  ByteData bytes;
  bytes.bytes.assign(content.begin(), content.end());
  return bytes;
}

}  // namespace

// --- ImportCard

ImportCard::ImportCard(Import import, LocationOf locationOf, QObject* parent)
    : QObject(parent), import_(std::move(import)), locationOf_(std::move(locationOf)) {}

QString ImportCard::summary() const {
  return result_ ? summaryLine(*result_) : QString();
}

QStringList ImportCard::errorLines() const {
  // The namespace is spelled out because this method has the same name and would otherwise hide
  // the free function.
  return result_ ? imports::errorLines(*result_) : QStringList();
}

void ImportCard::importFile(const QUrl& file) {
  // The location is asked for once, at the start; choosing another one while the import runs does
  // not redirect it.
  const auto locationId = locationOf_();
  if (file.isEmpty() || busy_ || !locationId) return;
  auto workbook = readWorkbook(file);
  // A refused file never sets the busy flag or reaches the server. It goes straight to finish,
  // which also drops the result of the previous import.
  if (auto* refusal = std::get_if<QString>(&workbook)) {
    finish(std::nullopt, kImportFailed + *refusal);
    return;
  }
  busy_ = true;
  // The previous outcome is cleared before the signal, so an old summary does not stand beside a
  // running import.
  result_.reset();
  failure_.clear();
  Q_EMIT changed();
  client::whenDone(
      import_(*locationId, std::get<ByteData>(std::move(workbook))), this,
      [this](ImportResult result) { finish(std::move(result), {}); },
      [this](const std::exception_ptr& error) {
        finish(std::nullopt, kImportFailed + app::friendlyError(error));
      });
}

// Replaces the whole outcome at once: callers pass either a result or a failure text and leave the
// other empty, so the two never show together.
void ImportCard::finish(std::optional<ImportResult> result, QString failure) {
  busy_ = false;
  result_ = std::move(result);
  failure_ = std::move(failure);
  Q_EMIT changed();
}

// --- ImportPageModel

ImportPageModel::ImportPageModel(QObject* parent)
    : PageViewModel(QStringLiteral("de locaties"), parent),
      draaiboek_(
          [this](std::int64_t id, ByteData bytes) {
            // The cards are members of the page, so capturing `this` is valid for as long as a
            // card exists. The page is also their QObject parent, but as members they are
            // destroyed before its QObject base, which therefore has no child left to delete.
            return client().import_.importDraaiboek(id, std::move(bytes));
          },
          [this] { return locationId(); }, this),
      keukenlijst_(
          [this](std::int64_t id, ByteData bytes) {
            return client().import_.importKeukenlijst(id, std::move(bytes));
          },
          [this] { return locationId(); }, this),
      hulpmiddelenlijst_(
          [this](std::int64_t id, ByteData bytes) {
            return client().import_.importHulpmiddelenlijst(id, std::move(bytes));
          },
          [this] { return locationId(); }, this) {
  // Comes last, when all members exist. In a constructor the virtual call resolves to this class's
  // own reload.
  reload();
}

client::Client& ImportPageModel::client() const {
  return app::AppGlobals::current().client();
}

void ImportPageModel::reload() {
  runLoad(commitWith(client().location.list(),
                     [this](std::vector<Location> locations) {
                       locations_ = std::move(locations);
                       // A reload forgets an earlier choice and returns to the first location. If
                       // that one has no id, the page has no location, even when later ones do
                       // have an id.
                       location_.reset();
                       if (!locations_.empty() && locations_.front().id)
                         location_ = locations_.front();
                       // Until this is set, hasNoLocations stays false, so a list that has not
                       // been loaded yet is not taken for an empty one.
                       stored_ = true;
                       updateFace();
                       Q_EMIT locationChanged();
                     }),
          false);
}

void ImportPageModel::chooseLocation(qint64 id) {
  for (const Location& location : locations_) {
    // An id that is not in the list changes nothing and sends no signal.
    if (location.id == id) {
      location_ = location;
      Q_EMIT locationChanged();
      return;
    }
  }
}

std::optional<std::int64_t> ImportPageModel::locationId() const {
  // Absent in two cases, no location or a location without an id, so callers need a single test.
  return location_ ? location_->id : std::nullopt;
}

template <class T>
void ImportPageModel::runAction(bool& busy, QString& message, void (ImportPageModel::*changed)(),
                                QFuture<T> call, std::function<QString(const T&)> success,
                                const QString& failurePrefix) {
  // The callbacks run after this function has returned and still write to `busy` and `message`, so
  // both must be members of this page, never locals of the caller. Testing the flag beforehand is
  // also up to the caller.
  busy = true;
  message.clear();
  Q_EMIT(this->*changed)();
  client::whenDone(
      call, this,
      [this, &busy, &message, changed, success = std::move(success)](const T& value) {
        busy = false;
        message = success(value);
        Q_EMIT(this->*changed)();
      },
      [this, &busy, &message, changed, failurePrefix](const std::exception_ptr& error) {
        busy = false;
        message = failurePrefix + app::friendlyError(error);
        Q_EMIT(this->*changed)();
      });
}

void ImportPageModel::seedDemoData() {
  const auto id = locationId();
  if (!id || demoBusy_) return;
  // The result type is written out because it cannot be deduced from a lambda or function that
  // still has to be converted to std::function.
  runAction<std::string>(
      demoBusy_, demoMessage_, &ImportPageModel::demoChanged, client().demoData.seedDemoData(*id),
      [](const std::string& text) { return QString::fromStdString(text); },
      QStringLiteral("Laden mislukt: "));
}

void ImportPageModel::removeDemoData() {
  const auto id = locationId();
  // Shares its flag with seedDemoData, so loading and removing demo data exclude each other.
  if (!id || demoBusy_) return;
  runAction<std::int64_t>(demoBusy_, demoMessage_, &ImportPageModel::demoChanged,
                          client().demoData.removeDemoData(*id), demoRemovedText,
                          QStringLiteral("Verwijderen mislukt: "));
}

void ImportPageModel::cleanup() {
  const auto id = locationId();
  // Has a flag and message of its own, so a cleanup can run beside a demo-data action.
  if (!id || cleanupBusy_) return;
  runAction<std::int64_t>(cleanupBusy_, cleanupMessage_, &ImportPageModel::cleanupChanged,
                          client().import_.cleanupCorruptedBookings(*id), cleanupText,
                          QStringLiteral("Opschonen mislukt: "));
}

QVariantList ImportPageModel::locationsValue() const {
  return location::locationChipValues(locations_);
}

QVariant ImportPageModel::locationIdValue() const {
  const auto id = locationId();
  return id ? QVariant::fromValue<qint64>(*id) : QVariant();
}

}  // namespace dzr::imports
