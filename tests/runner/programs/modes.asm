; modes.asm: changes the video mode at each key, for the window test: EGA
; graphics 0x10 (640 x 350) first, then at a key VGA graphics 0x12 (640 x 480),
; then text mode 3 (640 x 400); the next key ends it with exit code 0.
cpu 8086
%include "mz_header.inc"
%include "dos.inc"

ega_graphics equ 0x10
vga_graphics equ 0x12
text_mode    equ 0x03

set_mode equ 0x00

start:
    mov ax, (set_mode << 8) | ega_graphics
    int 10h
    call wait_key
    mov ax, (set_mode << 8) | vga_graphics
    int 10h
    call wait_key
    mov ax, (set_mode << 8) | text_mode
    int 10h
    call wait_key
    exit_with 0

; wait_key: waits in int 16h AH=00h until a key comes; changes AX.
wait_key:
    mov ah, key_read
    int 16h
    ret
%include "mz_end.inc"
