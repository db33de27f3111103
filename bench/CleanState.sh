# The benchmark's clean state, sourced by its scripts: before every measured
# installation the untouched prefix $CLEAN is copied back over $WINEPREFIX
# while no Wine server runs, and a new server is started with Wine's own
# services and its desktop ($OUT/Desktop.exe), as a logged-on Windows has them.
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
start_wine() {
    wineserver -p
    wine cmd /c exit </dev/null >/dev/null 2>&1
    : > "$OUT/desktop.log"
    wine "$OUT/Desktop.exe" </dev/null >"$OUT/desktop.log" 2>&1 &
    until grep -q ready "$OUT/desktop.log"; do
        sleep 0.05
    done
}
clean_state() {
    stop_wine
    rsync -a --delete "$CLEAN/" "$WINEPREFIX/"
    start_wine
}
