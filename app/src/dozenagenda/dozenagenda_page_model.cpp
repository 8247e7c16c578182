/*
 * Keeps the list of box deliveries for one location and period, and turns the user's actions into
 * server calls whose answers are worked back into that list. A load takes its bounds from the
 * chosen period and today, replaces the records and remembers those bounds, which later decide
 * whether a saved entry still belongs in the list. The view filters the same records by search
 * text without copying them. Dialog drafts are made here, fetch bookings for their day, and come
 * back through the save methods. A minute clock supplies today, so the statuses can change without
 * a reload.
 */
#include "dozenagenda/dozenagenda_page_model.hpp"

#include <QColor>

#include "common/entered_text.hpp"
#include "common/local_date.hpp"
#include "common/notifier.hpp"
#include "dzr/client/future.hpp"

namespace dzr::dozenagenda {

namespace {

/// The entity type of an entry in the change log.
constexpr const char* kEntityType = "box_agenda_entry";

using app::handedToQml;

// A failed look-up is not reported: nothing opens.
void ignoreFailure(const std::exception_ptr&) {}

/// The roles that read the day, rebuilt when it changes.
constexpr app::RoleOf<BoxAgendaEntryOverview> kStatusText{"statusText"};
constexpr app::RoleOf<BoxAgendaEntryOverview> kStatusColor{"statusColor"};

}  // namespace

DozenagendaView::DozenagendaView(const app::RecordListModel<BoxAgendaEntryOverview>& entries,
                                 QObject* parent)
    : SortFilterModel(parent), entries_(entries) {
  // The list model is only read here; the proxy never writes through to it.
  setSourceModel(const_cast<app::RecordListModel<BoxAgendaEntryOverview>*>(&entries));
}

// Spaces at the ends do not count for the match, so going from "noord" to "noord " skips the
// refilter but still signals the new text. The text is stored before the filter is invalidated
// because filterAcceptsRow reads it.
void DozenagendaView::setSearchText(const QString& text) {
  if (text == searchText_) return;
  const bool narrows = text.trimmed() != searchText_.trimmed();
  searchText_ = text;
  if (narrows) invalidateFilter();
  Q_EMIT searchTextChanged();
}

bool DozenagendaView::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  // The source row is used directly as an index into the records, so the list model's rows and
  // records() must stay in the same order.
  return matchesSearch(entries_.records()[std::size_t(sourceRow)], searchText_);
}

// Source row numbers are compared instead of any role, so an ascending sort reproduces the order
// of the records.
bool DozenagendaView::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  return left.row() < right.row();
}

// The member order in the class matters: the clock comes before statusDay_, which calls today(),
// and entries_ comes before the view that refers to it.
DozenagendaPageModel::DozenagendaPageModel(QObject* parent)
    : LocationBoundModel(QStringLiteral("Dozenagenda"), parent),
      entries_(
          {
              {"entryId",
               [](const BoxAgendaEntryOverview& o) {
                 return QVariant::fromValue<qint64>(o.entry.id.value_or(0));
               }},
              {"mNumber",
               [](const BoxAgendaEntryOverview& o) {
                 return QString::fromStdString(o.entry.mNumber);
               }},
              {"organizationName",
               [](const BoxAgendaEntryOverview& o) {
                 return QString::fromStdString(o.entry.organizationName);
               }},
              {"subtitle", [](const BoxAgendaEntryOverview& o) { return rowSubtitle(o.entry); }},
              {"barcodes", [](const BoxAgendaEntryOverview& o) { return barcodeCodes(o); }},
              {kStatusText,
               [this](const BoxAgendaEntryOverview& o) {
                 // The status is worked out on each read and not stored in the record, so a view
                 // shows a new day's text only once it is told that the role changed.
                 return statusLook(o.entry, today()).text;
               }},
              {kStatusColor,
               [this](const BoxAgendaEntryOverview& o) {
                 return QVariant::fromValue(QColor::fromRgba(statusLook(o.entry, today()).color));
               }},
          },
          [](const BoxAgendaEntryOverview& o) { return o.entry.id; }),
      view_(entries_),
      statusDay_(today()) {
  // "Gebruikt" starts at midnight: the status texts follow the day without a call.
  connect(&clock_, &app::MinuteClock::minuteBegan, this, [this] {
    // Ticks within the same day stop here; only the first tick with a different date refreshes the
    // two day-dependent roles.
    if (today() == statusDay_) return;
    statusDay_ = today();
    entries_.rolesChangedEverywhere({kStatusText, kStatusColor});
  });
  keepOffline(QStringLiteral("dozenagenda"));
}

DateTime DozenagendaPageModel::today() const {
  return app::localDayAsUtc(clock_.now());
}

// The order must follow the Range enum, because setRangeIndex casts the chip's index straight to a
// Range.
QStringList DozenagendaPageModel::rangeLabels() const {
  return {dozenagenda::rangeLabel(Range::week), dozenagenda::rangeLabel(Range::maand),
          dozenagenda::rangeLabel(Range::alles)};
}

void DozenagendaPageModel::setRangeIndex(int index) {
  // Only 0 to 2 are accepted, so -1 or 3 changes nothing, and choosing the current period again
  // causes no reload.
  if (index < int(Range::week) || index > int(Range::alles) || index == int(range_)) return;
  // Set before the reload, since fetch reads range_ for both its key and its bounds.
  range_ = Range(index);
  Q_EMIT rangeChanged();
  reload();
}

QFuture<DozenagendaPageModel::Commit> DozenagendaPageModel::fetch(const Location& location) {
  // The bounds are taken once and captured by the answer's handler, so loadedBounds_ matches the
  // request even if the period or the day changes meanwhile.
  const RangeBounds bounds = rangeBounds(range_, today());
  return cached(
      "entries:" + std::to_string(static_cast<int>(range_)),
      [&] { return client().boxAgenda.search(*location.id, bounds.from, bounds.to, std::nullopt); },
      [this, bounds](std::vector<BoxAgendaEntryOverview> entries) {
        loadedBounds_ = bounds;
        statusDay_ = today();
        entries_.replaceInOrder(std::move(entries));
      });
}

void DozenagendaPageModel::clearData() {
  entries_.replaceInOrder({});
}

BoxDraft* DozenagendaPageModel::newBox() {
  if (!canRegister()) return nullptr;
  auto* draft = handedToQml(new BoxDraft(clock_.now()));
  fetchBookings(draft);
  return draft;
}

BoxDraft* DozenagendaPageModel::editBox(qint64 entryId) {
  const BoxAgendaEntryOverview* o = entries_.find(entryId);
  if (!o || !canRegister()) return nullptr;
  auto* draft = handedToQml(new BoxDraft(o->entry, clock_.now()));
  fetchBookings(draft);
  return draft;
}

// Asks for the bookings of the draft's day, now and after each date change. The day asked for
// travels back with the answer, because the draft may have moved to another day by then. A failure
// hands over an empty list for that day.
void DozenagendaPageModel::fetchBookings(BoxDraft* draft) {
  const auto fetchDay = [this, draft] {
    // Checked on every run, as the location may have gone while the dialog was open and its id is
    // dereferenced below.
    if (!canRegister()) return;
    const DateTime day = draft->day();
    draft->bookingsRequested();
    // The draft is the context: a closed dialog's draft takes no answer.
    client::whenDone(
        client().booking.forLocationAndDay(*location()->id, day), draft,
        [draft, day](std::vector<BookingOverview> bookings) {
          draft->setBookings(day, std::move(bookings));
        },
        [draft, day](const std::exception_ptr&) { draft->setBookings(day, {}); });
  };
  connect(draft, &BoxDraft::dateChanged, this, fetchDay);
  // Connecting alone fetches nothing; this call covers the day the draft starts with.
  fetchDay();
}

// Needs no location, unlike editBox: the move is sent by entry id alone and no bookings are
// fetched.
MoveDraft* DozenagendaPageModel::moveBox(qint64 entryId) {
  const BoxAgendaEntryOverview* o = entries_.find(entryId);
  if (!o) return nullptr;
  return handedToQml(new MoveDraft(o->entry, clock_.now()));
}

void DozenagendaPageModel::saveBox(BoxDraft* draft) {
  if (!draft || !draft->canSave()) return;
  // Everything is taken now: the dialog and its draft may be gone before the answer.
  BoxResult r = draft->result();
  auto& boxAgenda = client().boxAgenda;
  // A draft with an entry id is an edit, one without is a new box. An edit sends no barcodes, and
  // its answer is dropped if the entry has left the list meanwhile.
  if (const auto entryId = draft->entryId()) {
    client::whenDone(
        boxAgenda.update(*entryId, draft->day(), std::move(r.mNumber),
                         std::move(r.organizationName), r.boxCount),
        this, [this](BoxAgendaEntryOverview o) { place(std::move(o), true); },
        app::announceActionFailure);
    return;
  }
  // Only creating needs the location's id, so this check comes after the edit branch has returned.
  if (!canRegister()) return;
  client::whenDone(
      boxAgenda.create(*location()->id, draft->day(), std::move(r.mNumber),
                       std::move(r.organizationName), r.boxCount, std::move(r.barcodes)),
      this, [this](BoxAgendaEntryOverview o) { place(std::move(o), false); },
      app::announceActionFailure);
}

void DozenagendaPageModel::saveMove(MoveDraft* draft, const QString& date) {
  if (!draft) return;
  // Without a usable day from the draft nothing is sent.
  const auto day = draft->pickedDay(date);
  if (!day) return;
  // Only the day: the other fields, sent as null, stay as they are.
  client::whenDone(
      client().boxAgenda.update(draft->entryId(), *day), this,
      [this](BoxAgendaEntryOverview o) { place(std::move(o), true); }, app::announceActionFailure);
}

// Works out the list as it should become and compares it with the current one. With entries on 1,
// 3 and 5 December, moving the middle one to the 4th keeps it at row 1, so it is patched there.
// Moving it to the 6th puts another entry at row 1, so it is taken out and the new list set.
void DozenagendaPageModel::place(BoxAgendaEntryOverview overview, bool onlyHeld) {
  const auto id = overview.entry.id;
  if (!id || (onlyHeld && !entries_.find(*id))) return;
  // Uses the bounds of the loaded list, not of range_, which may already name a period whose
  // answer is still on its way.
  std::vector<BoxAgendaEntryOverview> next = withEntry(entries_.records(), overview, loadedBounds_);
  const auto row = entries_.rowOf(*id);
  // The size check matters when the last entry leaves the period: row 2 of three no longer exists
  // in a list of two.
  if (row && std::size_t(*row) < next.size() && next[std::size_t(*row)].entry.id == id) {
    entries_.patchById(std::move(overview));
    return;
  }
  // It moved or left the period: out, and in again where the server lists it.
  entries_.removeById(*id);
  entries_.replaceInOrder(std::move(next));
}

QString DozenagendaPageModel::deleteQuestion(qint64 entryId) const {
  const BoxAgendaEntryOverview* o = entries_.find(entryId);
  return o ? dozenagenda::deleteQuestion(o->entry) : QString();
}

void DozenagendaPageModel::deleteBox(qint64 entryId) {
  if (!entries_.find(entryId)) return;
  // The handler keeps the id, not the pointer from find, because the records may have been
  // replaced before the answer comes.
  client::whenDone(
      client().boxAgenda.delete_(entryId), this, [this, entryId] { entries_.removeById(entryId); },
      app::announceActionFailure);
}

void DozenagendaPageModel::showHistory(qint64 entryId) {
  const BoxAgendaEntryOverview* o = entries_.find(entryId);
  if (!o || !canRegister()) return;
  history_.show(client().changeLog.forEntity(*location()->id, kEntityType, entryId),
                historyTitle(o->entry));
}

void DozenagendaPageModel::openBooking(const QString& mNumber) {
  if (!canRegister()) return;
  // The search uses the trimmed number, while the message below repeats it as it was passed in.
  client::whenDone(
      client().booking.findByMNumber(*location()->id, app::trimmedText(mNumber)), this,
      [this, mNumber](std::optional<BookingOverview> found) {
        if (!found) {
          app::Notifier::instance().show(noBookingText(mNumber));
          return;
        }
        const BookingCard card = bookingCard(found->booking);
        Q_EMIT bookingFound(card.title, card.lines);
      },
      ignoreFailure);
}

void DozenagendaPageModel::lookUpBarcode(const QString& code) {
  const QString clean = code.trimmed();
  if (clean.isEmpty() || !canRegister()) return;
  lookingUp_ = true;
  Q_EMIT lookingUpChanged();
  // Shared by the success and failure handlers, so that lookingUp goes back to false either way.
  const auto done = [this] {
    lookingUp_ = false;
    Q_EMIT lookingUpChanged();
  };
  client::whenDone(
      client().boxAgenda.findByBarcode(*location()->id, app::trimmedText(clean)), this,
      [this, clean, done](std::optional<BoxAgendaEntryOverview> found) {
        // The flag covers only the barcode search; it is cleared before the booking is fetched.
        done();
        if (!found) {
          app::Notifier::instance().show(noBoxForBarcodeText(clean));
          return;
        }
        // The entry gives only the M-number, so a second call fetches the booking. openBooking
        // checks the location again, as it may have changed since the look-up began.
        openBooking(QString::fromStdString(found->entry.mNumber));
      },
      [done](const std::exception_ptr&) { done(); });
}

}  // namespace dzr::dozenagenda
