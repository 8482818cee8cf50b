; plain_loop.asm: arithmetic and memory in an endless loop, no video and no
; service calls; a benchmark runs it for a fixed instruction budget. The loop
; updates a word beside its own code, as the viewer keeps its variables in its
; image, unless the command tail starts with "f": then the word lies 64 KB away.
cpu 8086
%include "mz_header.inc"

tail_text equ 0x81

start:
    mov bl, [tail_text]           ; DS = program prefix
    push cs
    pop ds
    cmp bl, 'f'
    jne .near
    mov ax, cs
    add ax, 0x1000
    mov ds, ax
.near:
    xor ax, ax
    mov si, table
.again:
    mov cx, 256
.step:
    add ax, cx
    xor [si], al
    rol ax, 1
    loop .step
    jmp .again

table: dw 0
%include "mz_end.inc"
