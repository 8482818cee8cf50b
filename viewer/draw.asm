cpu 8086
