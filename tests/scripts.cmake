# Every runner script the tests play, in one list for both builds: natively with the furrow binary
# (tests/CMakeLists.txt), in the WebAssembly build with node furrow.js (tests/web). Each including
# file defines furrow_script_suite(DIR [OPTION...]) and furrow_checked_script(FILE [OPTION...])
# first; DIR and FILE are under tests/.

# From a fresh install through the splash and the menu.
furrow_script_suite(frontend/scripts)
# The gameplay scene on its own, from its first frame.
furrow_script_suite(game/scenes/scripts --start-scene 2)
# The walks through the game that show the ad layer at work, with its debug log; and with no
# advert to be had.
furrow_script_suite(ads/scripts --ads-debug)
furrow_script_suite(ads/scripts/no_fill --ads-debug --ad-fill 0)
# Played natively by GoogleTest cases that also check the files they leave behind
# (services_scenes_test.cpp).
furrow_checked_script(services/scripts/phone_start.furrow)
furrow_checked_script(services/scripts/analytics_unavailable.furrow --analytics-unavailable)
furrow_checked_script(services/scripts/ios_allow.furrow --platform ios)
furrow_checked_script(services/scripts/ios_deny.furrow --platform ios)
