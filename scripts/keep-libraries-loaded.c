/* Preloaded by scripts/sanitize.sh: libraries that SDL opens at run time (X11, GL, D-Bus)
 * stay mapped until the process ends. SDL closes them when it quits, before LeakSanitizer
 * looks, and memory that only their data still points to would then read as leaked from an
 * "<unknown module>" that no suppression can name. Leak checking stays on for everything. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
