/*
 * A weston module for the Wayland tests: a seat with a keyboard and a pointer that a test drives by
 * writing lines to a FIFO, as a user's hands would drive a desktop's. The headless backend has no
 * input devices of its own; with this seat the compositor's own focus rules decide which window
 * gets the keys and the clicks. Optionally a second output, so that a program can be put on a
 * chosen display.
 *
 * Environment (read when weston loads the module with --modules=/path/input-seat.so):
 *   TALLYRUN_WESTON_INPUT  path of the FIFO to read commands from (created if missing)
 *   TALLYRUN_WESTON_SECOND_OUTPUT  when set, the name of a second headless output to create
 *
 * Commands, one per line (coordinates in the compositor's global space, keys as evdev codes):
 *   move X Y      the pointer to X, Y
 *   click X Y     the pointer to X, Y, then the left button pressed and released
 *   key CODE...   each key pressed and released in turn
 *   down CODE     a key pressed (held until "up")
 *   up CODE       a key released
 */
#include <errno.h>
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <libweston/libweston.h>
#include <libweston/windowed-output-api.h>
#include <weston.h>

/* Exported by libweston for backends; not in its public headers. */
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* compositor, const char* name);
int weston_seat_init_pointer(struct weston_seat* seat);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void notify_motion_absolute(struct weston_seat* seat, const struct timespec* time, double x, double y);
void notify_button(struct weston_seat* seat, const struct timespec* time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat* seat);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);

struct input_seat {
    struct weston_compositor* compositor;
    struct weston_seat seat;
    int fd;
    char buffer[4096];
    size_t used;
};

static void now(struct timespec* time) {
    clock_gettime(CLOCK_MONOTONIC, time);
}

static void move_to(struct input_seat* s, double x, double y) {
    struct timespec time;
    now(&time);
    notify_motion_absolute(&s->seat, &time, x, y);
    notify_pointer_frame(&s->seat);
}

static void button(struct input_seat* s, enum wl_pointer_button_state state) {
    struct timespec time;
    now(&time);
    notify_button(&s->seat, &time, BTN_LEFT, state);
    notify_pointer_frame(&s->seat);
}

static void key(struct input_seat* s, unsigned code, enum wl_keyboard_key_state state) {
    struct timespec time;
    now(&time);
    notify_key(&s->seat, &time, code, state, STATE_UPDATE_AUTOMATIC);
}

static void run_command(struct input_seat* s, char* line) {
    double x, y;
    unsigned code;
    int used;
    if (sscanf(line, "move %lf %lf", &x, &y) == 2) {
        move_to(s, x, y);
    } else if (sscanf(line, "click %lf %lf", &x, &y) == 2) {
        move_to(s, x, y);
        button(s, WL_POINTER_BUTTON_STATE_PRESSED);
        button(s, WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (strncmp(line, "key ", 4) == 0) {
        char* rest = line + 4;
        while (sscanf(rest, "%u%n", &code, &used) == 1) {
            key(s, code, WL_KEYBOARD_KEY_STATE_PRESSED);
            key(s, code, WL_KEYBOARD_KEY_STATE_RELEASED);
            rest += used;
        }
    } else if (sscanf(line, "down %u", &code) == 1) {
        key(s, code, WL_KEYBOARD_KEY_STATE_PRESSED);
    } else if (sscanf(line, "up %u", &code) == 1) {
        key(s, code, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else if (line[0] != '\0') {
        weston_log("input-seat: unknown command '%s'\n", line);
    }
}

static int readable(int fd, uint32_t mask, void* data) {
    struct input_seat* s = data;
    ssize_t n = read(fd, s->buffer + s->used, sizeof s->buffer - 1 - s->used);
    if (n <= 0) return 0;
    s->used += (size_t)n;
    s->buffer[s->used] = '\0';
    char* start = s->buffer;
    char* end;
    while ((end = strchr(start, '\n'))) {
        *end = '\0';
        run_command(s, start);
        start = end + 1;
    }
    s->used -= (size_t)(start - s->buffer);
    memmove(s->buffer, start, s->used);
    if (s->used == sizeof s->buffer - 1) s->used = 0; /* a line longer than the buffer: dropped */
    return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
    const char* path = getenv("TALLYRUN_WESTON_INPUT");
    const char* second = getenv("TALLYRUN_WESTON_SECOND_OUTPUT");
    if (!path) {
        weston_log("input-seat: TALLYRUN_WESTON_INPUT is not set\n");
        return -1;
    }
    if (mkfifo(path, 0600) < 0 && errno != EEXIST) {
        weston_log("input-seat: cannot make %s: %s\n", path, strerror(errno));
        return -1;
    }
    struct input_seat* s = calloc(1, sizeof *s);
    if (!s) return -1;
    s->compositor = compositor;
    /* Read and write, so that the FIFO never reads as closed between two writers. */
    s->fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (s->fd < 0) {
        weston_log("input-seat: cannot open %s: %s\n", path, strerror(errno));
        free(s);
        return -1;
    }
    weston_seat_init(&s->seat, compositor, "seat0");
    weston_seat_init_pointer(&s->seat);
    if (weston_seat_init_keyboard(&s->seat, NULL) < 0) {
        weston_log("input-seat: no keyboard\n");
        return -1;
    }
    wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), s->fd, WL_EVENT_READABLE,
                         readable, s);
    if (second && second[0]) {
        const struct weston_windowed_output_api* api = weston_windowed_output_get_api(compositor);
        if (!api || api->create_head(compositor, second) < 0) {
            weston_log("input-seat: cannot make a second output\n");
            return -1;
        }
    }
    weston_log("input-seat: reading %s\n", path);
    return 0;
}
