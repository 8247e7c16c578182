#pragma once
// The Planning screen's rules: one day's bookings grouped by the room they take place in, rooms
// by character code ("Zaal 10" before "Zaal 2", as the rooms screen orders them) and each room's
// bookings by start; the day bar's text and steps; the three lines of a row.

#include <vector>

#include <QString>

#include "dzr/protocol/models.hpp"

namespace dzr::planning {

/// A booking as Planning lists it: where its room's group starts and ends, for the card around
/// the group.
struct PlanningRow {
  BookingOverview overview;
  bool firstInRoom = false;
  bool lastInRoom = false;
};

/// The day's bookings in the order shown: grouped by effective room, rooms in character-code
/// order, each room by start time (equal starts keep the server's order).
std::vector<PlanningRow> inRoomOrder(std::vector<BookingOverview> bookings);


/// "09:00–12:30".
QString timesText(const Booking& booking);
/// The organisation's name, "—" without one.
QString organisationText(const BookingOverview& b);
/// "12 pers. · M-24018".
QString guestsLine(const Booking& booking);

}  // namespace dzr::planning
