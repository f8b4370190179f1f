/* A host in C that uses zdb.h from several threads at once, each thread with handles of its own, as a plant's
 * multi-threaded service does:
 *
 *   c_threads_host SERVER THREADS ROUNDS
 *
 * Every thread, ROUNDS times: connects, runs a statement that works and one that fails, checks that its own
 * zdb_last_error() tells exactly its own outcome (empty after the success, the server's reason after the
 * failure, whatever the other threads do meanwhile), disconnects, and checks that a second disconnect of the
 * same handle is refused. Handles are unique across threads.
 *
 * User and password come from EST026_USER_NAME and EST026_PASSWORD. Exit status 0 with "c_threads_host: ok"
 * when every call did what it should; otherwise 1 with the first faults on stderr. */
#include "zdb.h"

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { maxThreads = 16, maxRounds = 1000 };

static char params[4096];
static int rounds;
static zdb_handle seen[maxThreads][maxRounds];

struct worker {
    int index;
    int faults;
    char firstFault[512];
};

static void fault(struct worker* w, int round, const char* what) {
    if (w->faults++ == 0)
        snprintf(w->firstFault, sizeof w->firstFault, "thread %d, round %d: %s [%s]", w->index, round, what,
                 zdb_last_error());
}

static void* work(void* arg) {
    struct worker* w = arg;
    for (int r = 0; r < rounds; ++r) {
        zdb_handle h = zdb_connect(params);
        seen[w->index][r] = h;
        if (h <= 0) {
            fault(w, r, "zdb_connect failed");
            continue;
        }
        if (zdb_execute(h, "select 1 from dual", 0, NULL) != 0)
            fault(w, r, "a valid statement failed");
        else if (zdb_last_error()[0] != '\0')
            fault(w, r, "a success left a message");
        if (zdb_execute(h, "select no_such_column from dual", 0, NULL) == 0)
            fault(w, r, "an invalid statement succeeded");
        else if (zdb_last_error()[0] == '\0')
            fault(w, r, "a failure left no message");
        if (zdb_disconnect(h) != 0) fault(w, r, "zdb_disconnect failed");
        if (zdb_disconnect(h) != -1) fault(w, r, "a closed handle was closed again");
    }
    return NULL;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: c_threads_host SERVER THREADS ROUNDS\n");
        return 2;
    }
    const int threads = atoi(argv[2]);
    rounds = atoi(argv[3]);
    if (threads < 1 || threads > maxThreads || rounds < 1 || rounds > maxRounds) {
        fprintf(stderr, "c_threads_host: THREADS 1..%d, ROUNDS 1..%d\n", maxThreads, maxRounds);
        return 2;
    }
    const char* user = getenv("EST026_USER_NAME");
    const char* password = getenv("EST026_PASSWORD");
    snprintf(params, sizeof params, "SERVER NAME=%s\nUSER NAME=%s\nPASSWORD=%s\n", argv[1], user ? user : "",
             password ? password : "");

    pthread_t ids[maxThreads];
    struct worker workers[maxThreads];
    memset(workers, 0, sizeof workers);
    for (int i = 0; i < threads; ++i) {
        workers[i].index = i;
        if (pthread_create(&ids[i], NULL, work, &workers[i]) != 0) {
            fprintf(stderr, "c_threads_host: pthread_create failed\n");
            return 1;
        }
    }
    int faults = 0;
    for (int i = 0; i < threads; ++i) {
        pthread_join(ids[i], NULL);
        faults += workers[i].faults;
        if (workers[i].faults) fprintf(stderr, "c_threads_host: %d faults; first: %s\n", workers[i].faults,
                                       workers[i].firstFault);
    }
    /* Every connection got a handle of its own: two threads never share one. */
    for (int i = 0; i < threads; ++i)
        for (int r = 0; r < rounds; ++r)
            for (int j = i; j < threads; ++j)
                for (int s = (j == i ? r + 1 : 0); s < rounds; ++s)
                    if (seen[i][r] > 0 && seen[i][r] == seen[j][s]) {
                        fprintf(stderr, "c_threads_host: handle %d given twice\n", (int)seen[i][r]);
                        ++faults;
                    }
    if (faults) return 1;
    printf("c_threads_host: ok\n");
    return 0;
}
