#pragma once
// Every wire model and enum.

#include "dzr/protocol/access_models.hpp"
#include "dzr/protocol/admin_models.hpp"
#include "dzr/protocol/booking_models.hpp"
#include "dzr/protocol/report_models.hpp"
