/* The reference of start_time.py and memory_growth.py: the least an SDL
 * program does to show one frame as Vorlinde shows its frames under Xvfb (an
 * 800 x 600 window, SDL's software renderer, which the game chooses where GL
 * is not accelerated, a streaming texture copied to the window), then waits
 * for its window to close. With VORLINDE_FIRST_PICTURE_LOG set it writes the
 * monotonic time of that present there as the game does, as its first present
 * and its first picture. */
#include <SDL.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { width = 800, height = 600 };

int main(void)
{
    static uint32_t pixels[width * height];
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          width, height, SDL_WINDOW_HIDDEN);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
    if (renderer == NULL)
        return 1;
    SDL_ShowWindow(window);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                             width, height);
    if (texture == NULL)
        return 1;
    for (int i = 0; i < width * height; ++i)
        pixels[i] = 0xFF000000u | (uint32_t)(i % width) << 8 | (uint32_t)(i / width * 255 / height);
    SDL_UpdateTexture(texture, NULL, pixels, width * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, NULL, NULL);
    SDL_RenderPresent(renderer);
    const char* log = getenv("VORLINDE_FIRST_PICTURE_LOG");
    if (log != NULL && log[0] != '\0') {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        FILE* f = fopen(log, "w");
        if (f != NULL) {
            fprintf(f, "present %lld.%09ld\npicture %lld.%09ld\n", (long long)now.tv_sec, now.tv_nsec,
                    (long long)now.tv_sec, now.tv_nsec);
            fclose(f);
        }
    }
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT)
            break;
    }
    SDL_Quit();
    return 0;
}
