// Boost.JSON compiled from its sources for the fuzz build, so that its parser is instrumented
// like our own code; this target stands in for Debian's libboost_json there.
#include <boost/json/src.hpp>
