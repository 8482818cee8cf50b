; video_loop.asm: VGA mode 0x12, then endless masked writes over the whole
; screen as the viewer draws cells (bit mask, read for the latches, colour
; write in write mode 2); a benchmark runs it for a fixed instruction budget.
cpu 8086
%include "mz_header.inc"

gc_port      equ 0x3CE
screen_bytes equ 80 * 480

start:
    mov ax, 0x0012
    int 10h
    mov ax, 0xA000
    mov es, ax
    mov dx, gc_port
    mov ax, 0x0205                ; write mode 2
    out dx, ax
    xor bl, bl                    ; colour
.frame:
    xor di, di
    mov cx, screen_bytes
.byte:
    mov ax, 0x5508                ; bit mask 0x55
    out dx, ax
    mov al, [es:di]
    mov [es:di], bl
    inc di
    loop .byte
    inc bl
    jmp .frame
%include "mz_end.inc"
