# Read by CTest before it lists and runs the tests: the tests check the Chinese
# texts, so CTest's own environment (which every test, the GoogleTest listing runs
# and every program a test starts inherit) asks for Chinese. Tests of the English
# texts set LANG=C on themselves, which the unset LC_ALL and LC_MESSAGES let win.
set(ENV{LANGUAGE} "zh_CN")
set(ENV{LANG} "zh_CN.UTF-8")
unset(ENV{LC_ALL})
unset(ENV{LC_MESSAGES})
