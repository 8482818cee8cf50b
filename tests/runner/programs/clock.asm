; clock.asm: a polling loop like the viewer's: key waiting, then the clock.
; Each reading that differs from the one before goes to standard output as
; "C" and CH CL DH (BCD), or "N" when the call sets carry (no reading). Esc
; ends the program with exit code 0; other keys are read and dropped.
cpu 8086
%include "mz_header.inc"
%include "dos.inc"

esc_key equ 0x011B

start:
    push cs
    pop ds
.loop:
    mov ah, key_waiting
    int 16h
    jz .clock
    mov ah, key_read
    int 16h
    cmp ax, esc_key
    jne .clock
    exit_with 0
.clock:
    mov ah, 0x02
    int 1Ah
    mov al, 0
    jnc .compare
    mov al, 1
    xor cx, cx
    xor dh, dh
.compare:
    cmp al, [last_carry]
    jne .changed
    cmp cx, [last_cx]
    jne .changed
    cmp dh, [last_dh]
    je .loop
.changed:
    mov [last_carry], al
    mov [last_cx], cx
    mov [last_dh], dh
    cmp al, 0
    je .reading
    mov al, 'N'
    put_al
    jmp .loop
.reading:
    mov al, 'C'
    put_al
    mov al, [last_cx + 1]
    put_al
    mov al, [last_cx]
    put_al
    mov al, [last_dh]
    put_al
    jmp .loop

last_carry: db 0xFF               ; no reading yet
last_cx:    dw 0
last_dh:    db 0
%include "mz_end.inc"
