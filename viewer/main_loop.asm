; main_loop.asm: the polling loop, the key dispatch and the way out.
cpu 8086

; main_loop: draws the status line when due, runs one key through the key
; table and after it (and at start, entered at .after_key) sets the window's
; top and rescans the window after a change; reads the clock; never returns.
; A pass without a key changes nothing but the clock.
main_loop:
    test byte [view_flags], status_due
    jz .keys
    call draw_status
.keys:
    mov ah, 0x01                ; key waiting: ZF set = none
    int 0x16
    jz .clock                   ; no key: nothing else has changed
    mov ah, 0x00                ; read key: AX = key word
    int 0x16
    and byte [view_flags], ~(help_fresh | status_drawn) & 0xFF
    mov bx, key_table
.find:
    cmp ax, [bx]
    je .found
    add bx, 4
    cmp bl, (key_table_end - image_start) & 0xFF
    jb .find
.found:                         ; or hot_key, behind the table
    call [bx + 2]
    push cs
    pop ds
    mov al, [view_flags]
    and al, help_shown | help_fresh
    cmp al, help_shown
    jne .after_key
    call redraw_window          ; the key after F1 takes the help box away
.after_key:                     ; every move of the window makes a rescan due
    test byte [view_flags], rescan_due
    jz .clock
    lds si, [window_top]
    call set_top
    call scan_window
    push cs
    pop ds
.clock:
    mov ah, 0x02                ; read clock: CH:CL:DH in BCD, CF = no reading
    int 0x1A
    jc main_loop
    call clock_tick
    jmp main_loop

; check_key: makes the key handler that calls it return at once when a flag
; of AL is set in view_flags or the bit AH is clear in key_mask.
;   in:  AL = blocking view_flags bits, AH = key_mask bit
check_key:
    test [view_flags], al
    jnz .blocked
    test [key_mask], ah
    jnz .allowed
.blocked:
    pop ax                      ; back to the handler's caller
.allowed:
    ret

; leave: the Esc handler: restores the video mode found at start, prints the
; exit line and ends with exit code 0; never returns.
leave:
    mov ax, [saved_video_mode]  ; AH = link_gate, 0 outside a Tab: set mode
    int 0x10
%if link_gate != saved_video_mode + 1
  %error leave reads link_gate behind saved_video_mode as function 0
%endif
    mov dx, exit_line
    mov al, exit_after_leave
    ; on into exit_program

; exit_program: the one way out: prints a "$"-terminated text and ends.
;   in:  AL = exit code, DX = text (DS = CS)
exit_program:
    push ax
    mov ah, 0x09
    int 0x21
    pop ax
    mov ah, 0x4C
    int 0x21
