# The random player: built with everything else, and a short run of it is a test.
tessalune_program(tessalune-random-play random_play.cpp harness game CLI11::CLI11)
add_dependencies(tessalune-random-play media)
add_test(NAME random_play.short COMMAND tessalune-random-play --seed 1 --actions 3000 --players 3)
set_tests_properties(random_play.short PROPERTIES TIMEOUT 600)
