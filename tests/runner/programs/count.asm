; count.asm: exactly 13 instructions from the entry to the exit call.
cpu 8086
%include "mz_header.inc"

start:
    mov cx, 10                    ; 1
.again:
    loop .again                   ; 10
    mov ax, 0x4C00                ; 1
    int 21h                       ; 1
%include "mz_end.inc"
