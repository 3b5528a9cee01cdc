"""The helpers that tests of more than one folder share: the program in its
own X server, its pictures and sounds, the scripted game, the server and the
protocol spoken to it, online players and the browser. ctest puts tests/ on
PYTHONPATH; a helper of one folder's tests only stays in that folder."""
